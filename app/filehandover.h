#pragma once
// Handing a finished working file over to the file the user chose, cheaply and
// never half-written: the target is either left as it was or replaced whole.
//
// Where the target lies on the working file's file system, the working file is
// linked under a temporary name beside the target and renamed over it: no byte
// is copied. (Every conversion removes the working file before it writes a new
// one, so the user's file never changes afterwards.) Elsewhere the bytes are
// copied in the kernel (copy_file_range where the system has it, else in 1 MiB
// blocks) into a temporary file that is renamed over the target once complete.
// The data reach the disk before the rename in both cases.
//
// Failure: false with the reason in `error`; the target is untouched and no
// temporary file is left behind. GUI or worker thread; blocks until done.

#include <QString>

namespace FileHandover {

bool HandOver(const QString &source, const QString &target, QString *error = nullptr);

}  // namespace FileHandover
