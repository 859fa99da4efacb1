// A whole session over a byte stream: a reading thread splits the input into frames and hands
// them over in the groups they arrived in; the server answers each group and, once nothing is
// waiting, inspects what changed. Returns the exit status the session ends with.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "lsp/language_server.h"
#include "lsp/message_framing.h"

// Runs until the client's exit notification, the end of the input, or the output's end (when
// `outputClosed` says so after a write: the session then ends with status 1). What goes wrong
// with the input is logged through the server, on this thread only.
// While the input is quiet, the rules files are looked at every `rulesCheck`.
int RunServerSession(LanguageServer& server, MessageReader::Source source,
                     const std::function<bool()>& outputClosed = {},
                     std::chrono::milliseconds rulesCheck = std::chrono::seconds(2));

// knurl's language server on standard input and output, with the real inspection and a log on
// standard error. A `rulesFile` applies to every document instead of the nearest one.
int RunLanguageServer(const ServerIdentity& identity, const std::string& rulesFile = "",
                      const std::string& moduleDirectory = "");
