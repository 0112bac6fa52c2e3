// The results of the public operations.
#pragma once

#include <apr_errno.h>

#include <exception>

namespace sornet {

constexpr int kRefused = 1;
constexpr int kNoServer = -1;

/// The result that reports an APR status. On Linux EPERM is 1, which a host would read as a
/// refusal.
constexpr int result_of(apr_status_t status) {
    return status == kRefused ? APR_EACCES : status;
}

/// Runs `operation`, which can throw only for lack of memory, and reports that as a status.
template <class Operation>
int without_exceptions(Operation operation) {
    try {
        return operation();
    } catch (const std::exception&) {
        return APR_ENOMEM;
    }
}

}  // namespace sornet
