#pragma once
// platform/web: web requests for the game. A WebRequest is a GET or POST with a raw body and
// headers, a timeout (10 s by default) and a cap on the size of the answer (1 MiB by
// default). Requests run on the WebClient, which the world's WebSystem polls once per frame, so
// no frame ever waits on the network; completion callbacks run on the main thread, and a
// routine can wait with `co_await request.Wait()`. Built on libcurl's multi interface.

#include "platform/web/WebClient.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebResult.h"
#include "platform/web/WebSystem.h"
