#pragma once
// Routes the statements the modifier runs into a message log (and, with trace, the script
// listener's lines to stderr) for the lifetime of one operation, then clears what the host
// kept of them. The statement runner is process-wide, so one routing is active at a time.
#include <memory>
#include <string>
#include <vector>

#include "app/message_log.h"

class MessageRouting {
 public:
  // channelNames is read when a message arrives, so it may be filled in after construction.
  MessageRouting(MessageLog& log, bool trace, std::shared_ptr<const std::vector<std::string>> channelNames);
  ~MessageRouting();
  MessageRouting(const MessageRouting&) = delete;
  MessageRouting& operator=(const MessageRouting&) = delete;
  // The statements go to `log` from now on.
  void RouteTo(MessageLog& log) { log_ = &log; }

 private:
  MessageLog* log_;
};

struct BuiltScene;
// Caches the reference as every bake of the scene does (app/reference_priming.h). What the
// priming evaluation reports goes to `priming`, so a message of every frame is not counted
// once more for it; the routing goes back to `log` afterwards.
void PrimeReferenceInto(BuiltScene& built, MessageRouting& routing, MessageLog& priming, MessageLog& log);
