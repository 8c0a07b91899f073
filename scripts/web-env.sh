# Shared by the web scripts: what Debian's emscripten and its node need.
# Its tools find their JavaScript modules (acorn and others) in Debian's
# folder only, so a node that is not Debian's needs it on NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Options for running emscripten's output under node: node 18 and later have a
# fetch that the loader would try on a file path.
sorvex_node_flags() {
  local major
  major="$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)"
  if [ "$major" -ge 18 ]; then echo "--no-experimental-fetch"; fi
}
