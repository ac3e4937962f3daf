#pragma once
// Routes the modifier's statements into a command's message log (and the listener to stderr
// with --trace) for the lifetime of one command.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/bake/message_log.h"
#include "app/scene/built_scene.h"

class MessageRouting {
 public:
  // channelNames, by 0-based channel position, name the channels in the messages.
  MessageRouting(MessageLog& log, bool trace, std::shared_ptr<std::vector<std::string>> channelNames);
  ~MessageRouting();
  MessageRouting(const MessageRouting&) = delete;
  MessageRouting& operator=(const MessageRouting&) = delete;
  // The statements go to `log` from now on.
  void RouteTo(MessageLog& log) { log_ = &log; }

 private:
  MessageLog* log_;
};

// Caches the reference as every bake of the scene does (app/bake/reference_priming.h). What the
// priming evaluation reports goes to `priming`, so a message of every frame is not counted
// once more for it.
void PrimeReferenceInto(BuiltScene& built, MessageRouting& routing, MessageLog& priming, MessageLog& log);

// Runs a command's body and returns its exit code. An AppError or an allocation failure
// prints the messages collected so far, then one error line on stderr, and gives the exit
// code of the failure.
int RunReportingErrors(MessageLog& log, const std::function<int()>& body);
