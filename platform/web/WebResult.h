#pragma once
// How a web request ended.

namespace platform {

/// The outcome of a web request.
enum class WebResult {
    InProgress,          ///< not finished yet
    Success,             ///< an answer with an HTTP status below 400
    ConnectionError,     ///< no answer: refused, unreachable, timed out, aborted or a refused address
    ProtocolError,       ///< an answer with an HTTP status of 400 or more
    DataProcessingError, ///< the answer could not be taken in (larger than the cap)
};

/// The name of a result ("Success", "ConnectionError", ...), for logs.
const char* WebResultName(WebResult result);

} // namespace platform
