#pragma once
// Raised when a record was created or saved on the service but one of its
// files did not go up (or, for a weld record, the lists after it could not be
// reloaded). The record exists: callers must not send it again, only the
// files from `uploadedFiles` on.

#include "core/api_exception.h"
#include "core/json.h"

namespace torvan {

struct MediaUploadError : ApiException {
    Json record;            // the record the service created or saved
    int uploadedFiles = 0;  // files of the list that did go up, counted from the first

    MediaUploadError(const QString& lead, const ApiException& cause, Json savedRecord, int uploaded)
        : ApiException(lead + u' ' + cause.message, cause.statusCode, cause.errorCode,
                       cause.correlationId),
          record(std::move(savedRecord)),
          uploadedFiles(uploaded) {}
    // The cause's message as it is.
    MediaUploadError(const ApiException& cause, Json savedRecord, int uploaded)
        : ApiException(cause), record(std::move(savedRecord)), uploadedFiles(uploaded) {}
};

}  // namespace torvan
