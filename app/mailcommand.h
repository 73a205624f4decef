#pragma once

namespace corvane {

// `corvane --send-queued`: sends the outbox's queued messages through the
// mail account of Mail Settings, for a scheduled task. The password comes
// from the keyring or the password command, or is asked on the terminal
// when there is one. Prints how many went; each refusal, and why a run
// stopped, goes to standard error. 0 when every queued message was sent
// (or none was queued), 1 otherwise.
int runSendQueued();

} // namespace corvane
