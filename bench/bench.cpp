// bench: placeholder until the search exists.
int main() { return 0; }
