// Replacements of the program's operators new and delete that count the heap bytes it asks for and
// holds, so that a benchmark measures what a stored item costs instead of estimating it, and a test can
// see what a call allocated and make an outsized request fail at once.
#pragma once

namespace counted_heap {

// Bytes allocated and not yet freed, over the whole program.
long long LiveBytes();
// Bytes asked for since the program started, freed or not.
long long AskedBytes();
// The most bytes held at once since the last ResetPeak (or since the program started).
long long PeakBytes();
// Starts a new peak at the bytes held now, so that PeakBytes() - LiveBytes() taken here is what a call
// after it held at its height.
void ResetPeak();
// Above this many bytes, a request of the calling thread fails as an exhausted heap would; 0 lifts the
// limit.
void SetLargestRequest(long long bytes);

} // namespace counted_heap
