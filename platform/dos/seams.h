// Where the text streams, the raw handles and the work files meet. Internal to the DOS file layer.
#pragma once
#include <string>

namespace dos {
struct Stream;
}

namespace dos::streams {

// A writing stream on an open descriptor, put in the stream table; null when there is no memory
// for it (the descriptor is then the caller's still).
Stream* adopt(int fd, bool text);
// Hands everything written to the host: false when written data was lost or `f` is no stream.
bool flush(Stream* f);
// The stream's descriptor; the stream leaves the table without closing it. -1 for no stream.
int release(Stream* f);

}  // namespace dos::streams

namespace dos::work {

// Closes the descriptor of a stream or handle. A work file is dropped first: its work name is
// removed while it is still locked. 0, or -1 when the close failed.
int close(int fd);

// Flushes a folder's entries to the device (the host folder, "" the current one), so that a
// name given or taken in it is kept. False when it could not be flushed.
bool sync_folder(const std::string& folder);

}  // namespace dos::work
