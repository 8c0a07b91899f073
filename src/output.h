// The single writer of protocol lines. Every layer may write through it: each
// line goes out whole, under one process-wide lock, and is flushed at once.
#pragma once

// Formats a line, appends a newline and flushes; the whole line is written
// with one call under the output lock, so lines of several threads never tear.
void WriteReply(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes text that already ends with its newline, whole, and flushes.
void WriteText(const char* text);
