#pragma once

#include <exception>

// How the PDF writer tells the progress listener (ExportProgress.h) from the
// thread that writes the file.

namespace rpt::pdf {

/// Tells the listener through `call`; what it throws is kept in `thrown` (when
/// given) before it goes on, so a caller can tell a break-off from a failure.
template <class Call> void toListener(std::exception_ptr* thrown, Call call)
{
    try {
        call();
    } catch (...) {
        if (thrown)
            *thrown = std::current_exception();
        throw;
    }
}

} // namespace rpt::pdf
