#pragma once
// The plumbing of every seam's test hook. A test installs a responder that answers instead of the
// outside world (a message box, a file dialog, a program start, a system call); an empty one
// restores the real thing. A seam names its hook Set<Seam>Responder in its header and keeps the
// responder here, keyed by the responder's type and the seam's own call record (or another type
// of the seam's), so that two seams whose responders look alike never share one.

#include <utility>

template <typename Responder, typename Seam = Responder>
Responder& InstalledResponder()
{
    static Responder responder{};
    return responder;
}

// Installs responder and returns the one installed before.
template <typename Responder, typename Seam = Responder>
Responder InstallResponder(Responder responder)
{
    return std::exchange(InstalledResponder<Responder, Seam>(), std::move(responder));
}
