#include "common/fileerror.h"

#include <QCoreApplication>

#include <cerrno>

namespace FileError {
namespace {

// Qt words an errno as the C library does (qt_error_string), so a file's
// errorString() can be compared with the words of the codes of a full disk.
QString SystemWords(int errorNumber)
{
    return qt_error_string(errorNumber);
}

}  // namespace

bool IsDiskFull(int errorNumber)
{
#if defined(EDQUOT)
    if (errorNumber == EDQUOT)
        return true;
#endif
    return errorNumber == ENOSPC;
}

bool IsDiskFull(const QString &systemWords)
{
    if (systemWords.isEmpty())
        return false;
#if defined(EDQUOT)
    if (systemWords == SystemWords(EDQUOT))
        return true;
#endif
    return systemWords == SystemWords(ENOSPC);
}

QString Reason(int errorNumber)
{
    if (IsDiskFull(errorNumber))
        return QCoreApplication::translate("FileError", "no space is left on the disk");
    return SystemWords(errorNumber);
}

QString Reason(const QString &systemWords)
{
    if (IsDiskFull(systemWords))
        return QCoreApplication::translate("FileError", "no space is left on the disk");
    return systemWords;
}

}  // namespace FileError
