#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "base/regular_file.h"
#include "base/scoped_source.h"
#include "base/token_bucket.h"

// One client per data folder. Two clients on one folder would share the engine's cookies and cache
// and log in twice with the same token; a player who starts the game again while it runs wants the
// running one in front. A lock held for the life of the process claims the folder (the kernel lets it
// go however the process ends, so a crashed run never blocks the next; a run that ends well removes
// its files), and the holder listens on a socket beside it for one fixed request, "raise". Both are
// named after the folder's path, in a folder of the player's own, so a program folder with launch
// settings of its own, and so a data folder of its own, runs beside.
class SingleClient {
 public:
  enum class Claim {
    kFirst,      // this process holds the folder
    kTaken,      // a running client holds it
    kUnguarded,  // no lock could be taken or made; the client runs without one
  };

  // The request a second start sends, the only one there is: it carries nothing.
  static constexpr std::string_view kRaiseRequest = "raise\n";

  // `data_folder`: the folder the run keeps its data in, named by its path whether or not it can be
  // made. `lock_folder`: where locks and sockets live, made the player's alone.
  SingleClient(std::string data_folder, std::string lock_folder);
  ~SingleClient();
  SingleClient(const SingleClient&) = delete;
  SingleClient& operator=(const SingleClient&) = delete;

  // Takes the folder for as long as this object lives, and starts listening at once, so that a second
  // start is heard from the moment the folder is ours (answered once ServeRaiseRequests runs).
  Claim ClaimDataFolder();

  // After kFirst: on the calling thread's loop, `raise` runs for every raise request from a process
  // of this user. Anything else a peer sends or does (another user, other bytes, too many bytes, too
  // slow, too many at once) is refused and closed with a log line; nothing of it reaches `raise`.
  void ServeRaiseRequests(std::function<void()> raise);

  // After kTaken: asks the holder to show itself; false when it could not be reached.
  bool AskHolderToRaise();

  const std::string& socket_path() const { return socket_path_; }
  // Why the last claim left the folder unguarded, or a second start unheard; empty when nothing went
  // wrong. Claims come before the log has its file, so the caller logs it once it has.
  const std::string& problem() const { return problem_; }

 private:
  struct Peer;
  void AcceptPeers();
  void ReadFrom(Peer& peer);
  void Close(Peer& peer);
  void Refuse(Peer& peer, const std::string& why);
  void LogRefusal(const std::string& why);

  std::string data_folder_;
  std::string lock_folder_;
  std::string lock_path_;
  std::string socket_path_;
  std::string problem_;
  base::ScopedFd lock_;
  base::ScopedFd listener_;
  bool bound_ = false;
  std::function<void()> raise_;
  base::ScopedSource incoming_;
  std::list<std::unique_ptr<Peer>> peers_;  // oldest first
  base::TokenBucket refusal_lines_;
};
