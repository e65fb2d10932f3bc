#pragma once
// Standard input, output and error as a program started with them closed
// finds them: the first files it opens would take their places, and its
// results and messages would land inside them.
namespace vrxtool {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (on
// Windows, where the C runtime has no such reuse, it does nothing).
void open_closed_standard_streams();

// Whether standard descriptor fd (0, 1 or 2) was closed when the program
// started (and is /dev/null since).
bool standard_stream_closed(int fd);

}  // namespace vrxtool
