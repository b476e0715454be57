#pragma once
// Why a write failed, in words for the user: a full disk (or a used-up
// quota) is named as such in the interface's language, through the
// translation context "FileError"; any other cause keeps the system's own
// words. Writers keep what their write reported (the errno of a C stream,
// the errorString() of a Qt file) and ask here when they tell the user.
// Any thread.

#include <QString>

namespace FileError {

bool IsDiskFull(int errorNumber);
// A Qt file's errorString() after a failed write names a full disk.
bool IsDiskFull(const QString &systemWords);

// "no space is left on the disk", or the system's words for the error.
QString Reason(int errorNumber);
QString Reason(const QString &systemWords);

}  // namespace FileError
