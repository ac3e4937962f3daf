/*
 * Feeds the script engine's statements into a MessageLog while a MessageRouting exists, and turns
 * a command's exceptions into exit codes. The installed handler looks up the current log at each
 * statement, so RouteTo redirects later messages without a new handler; PrimeReferenceInto uses
 * this to keep priming messages apart.
 */
#include "app/bake/message_routing.h"

#include <cstdio>

#include "app/bake/reference_priming.h"
#include "app/io/app_error.h"
#include "app/scene/statement_message.h"
#include "host/listener.h"
#include "host/script_engine.h"
#include "host/wstr.h"

MessageRouting::MessageRouting(MessageLog& log, bool trace, std::shared_ptr<std::vector<std::string>> channelNames) : log_(&log) {
  // The handler captures this, which is why the class cannot be copied and the destructor takes
  // the handler out again. It shares ownership of channelNames, so names changed in that vector
  // later show up in later messages.
  TheScriptEngine().SetHandler([this, trace, channelNames](const ExecutedStatement& s) {
    const ScriptMessage m = MessageFromStatement(s.text);
    if (m.severity == "script" && !trace) return;
    // A channel outside the list gets an empty name instead of an index past the end.
    const bool named = m.channel >= 0 && m.channel < static_cast<int>(channelNames->size());
    log_->Add(FormatScriptMessage(m, named ? (*channelNames)[static_cast<size_t>(m.channel)] : ""), m.severity == "error");
  });
  if (trace)
    the_listener->edit_stream->SetSink([](const std::wstring& line) {
      std::string text = ToUtf8(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      std::fprintf(stderr, "listener: %s\n", text.c_str());
    });
}

MessageRouting::~MessageRouting() {
  TheScriptEngine().SetHandler(nullptr);
  the_listener->edit_stream->SetSink(nullptr);
  TheScriptEngine().Clear();
  the_listener->edit_stream->Clear();
}

void PrimeReferenceInto(BuiltScene& built, MessageRouting& routing, MessageLog& priming, MessageLog& log) {
  routing.RouteTo(priming);
  PrimeReference(built);
  routing.RouteTo(log);
}

int RunReportingErrors(MessageLog& log, const std::function<int()>& body) {
  try {
    return body();
  } catch (const AppError& e) {
    // The collected messages come first, so the error that ended the command is the last line.
    log.Print(stderr);
    std::fprintf(stderr, "kelvane: %s\n", e.what());
    return e.ExitCode();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kelvane: out of memory\n");
    return kExitFailure;
  }
}
