#pragma once
// Linux leases, through which the log's replacement keeps the programs that open the log for
// writing waiting while the name changes hands. A file system without them (NFS, some FUSE
// file systems, or fs.leases-enable=0) refuses every lease; tests hand the replacement a
// Leases of their own that does.

namespace calltab::host {

class Leases {
 public:
  virtual ~Leases() = default;
  /// Takes a lease of `kind` (F_RDLCK or F_WRLCK) on `fd`: 0 when it is held, EAGAIN when
  /// another process has the file open in a way that excludes it now, another error number
  /// when this file system gives none.
  virtual int Take(int fd, int kind);
  virtual void Release(int fd);
  /// The lease `fd` holds now: F_RDLCK or F_WRLCK, or F_UNLCK when none (or one being broken
  /// for an opener that waits).
  virtual int Held(int fd);
  /// The host's own.
  static Leases& System();
};

}  // namespace calltab::host
