/*
 * Turns runtime I/O codes into German messages and EInOutError exceptions, and maps errno values
 * onto those codes; InOutErrorOfErrno passes the errno mapping to InOutErrorOfCode, which takes
 * its text from InOutErrorMessage.
 */
#include "platform/InOutErrors.h"

#include <cerrno>

namespace platform {

std::string InOutErrorMessage(int code) {
  switch (code) {
    case kFileNotFound:
      return "Datei nicht gefunden";
    case kPathNotFound:
      return "Ungültiger Dateiname";
    case kTooManyOpenFiles:
      return "Zu viele geöffnete Dateien";
    case kAccessDenied:
      return "Dateizugriff verweigert";
    case 100:
      return "Versuch hinter dem Dateiende zu lesen";
    case 101:
      return "Zu wenig Speicherplatz";
    case 106:
      return "Ungültige numerische Eingabe";
    // Codes without a case of their own get the numbered text, including kNotEnoughMemory,
    // kGeneralFailure, kSharingViolation and kDiskFull from the errno mapping: ENOSPC gives 112
    // and so "E/A-Fehler 112".
    default:
      return "E/A-Fehler " + std::to_string(code);
  }
}

int InOutCodeOfErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case ENOMEM:
      return kNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
      return kSharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // beyond the size limit of the process or of the file system
      return kDiskFull;
    default:
      return kGeneralFailure;
  }
}

EInOutError InOutErrorOfCode(int code) { return EInOutError(code, InOutErrorMessage(code)); }

EInOutError InOutErrorOfErrno(int errnoValue) {
  return InOutErrorOfCode(InOutCodeOfErrno(errnoValue));
}

}  // namespace platform
