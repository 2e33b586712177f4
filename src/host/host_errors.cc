/*
 * Turns a failed system call into a ProgramError carrying a number, the system's text and a cause.
 * RaiseHostError takes errno and hands it with the step to HostErrorNumber and HostCause, which
 * map it independently, so a newly handled errno has to be considered in both.
 */
#include "host/host_errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/errors.h"

namespace calltab::host {

int HostErrorNumber(int error, FileStep step) {
  const bool denied = error == EACCES || error == EPERM || error == EROFS || error == EISDIR ||
                      error == ETXTBSY || error == EBUSY;
  const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
  // Shortages and an overlong name are settled before the switch because they mean the same in
  // each step.
  if (error == ENOMEM) return kOutOfMemory;
  // The old runtime's 67 is "Too many files" as well: no descriptor is left for the file.
  if (error == EMFILE || error == ENFILE) return kCannotCreate;
  if (error == ENAMETOOLONG) return kBadFileName;
  switch (step) {
    case FileStep::kOpen:
      if (error == ENOTDIR) return kPathNotFound;
      return denied ? kAccessDenied : kFileNotFound;
    case FileStep::kCreate:
      if (error == ENOENT || error == ENOTDIR) return kPathNotFound;
      return denied ? kAccessDenied : kCannotCreate;
    case FileStep::kDelete:
      return denied ? kAccessDenied : kFileNotFound;
    case FileStep::kRead:
      return error == EISDIR ? kAccessDenied : kDeviceError;
    case FileStep::kWrite:
    case FileStep::kFinish:
      // Only writing and finishing look at `full`: ENOSPC while creating gives kCannotCreate,
      // though HostCause still reports kDiskFull.
      if (full) return kDiskFull;
      return denied ? kAccessDenied : kDeviceError;
  }
  return kDeviceError;
}

Cause HostCause(int error, FileStep step) {
  // Creating and deleting count as writing too, so a denied delete gives kMayNotWrite.
  const bool writing = step != FileStep::kOpen && step != FileStep::kRead;
  switch (error) {
    case EISDIR: return Cause::kIsFolder;
    case EACCES:
    case EPERM: return writing ? Cause::kMayNotWrite : Cause::kMayNotRead;
    case EROFS: return Cause::kReadOnly;
    case ETXTBSY:
    case EBUSY: return Cause::kBusy;
    case ENOSPC:
    case EDQUOT: return Cause::kDiskFull;
    case EFBIG: return Cause::kFileTooLarge;
    case ENOTDIR: return Cause::kFolderMissing;
    case ENOENT: return step == FileStep::kCreate ? Cause::kFolderMissing : Cause::kProgram;
    case EMFILE:
    case ENFILE: return Cause::kNoDescriptor;
    case ENOMEM: return Cause::kNoMemory;
    case EIO: return Cause::kDeviceFailed;
    default: return Cause::kProgram;
  }
}

void RaiseHostError(FileStep step, std::string_view name) {
  // errno is copied first, since building the strings below may call functions that change it.
  const int error = errno;
  throw ProgramError(HostErrorNumber(error, step), std::string(name), std::strerror(error))
      .Because(HostCause(error, step));
}

}  // namespace calltab::host
