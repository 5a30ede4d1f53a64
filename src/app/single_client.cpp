#include "app/single_client.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "base/log.h"
#include "base/private_folder.h"

namespace {

using namespace std::chrono_literals;

// A second start sends its request and goes; a peer still silent after this is not one.
constexpr auto kPeerDeadline = 2s;
// Peers heard at once; a new one pushes out the oldest, so peers that never speak cannot lock out a
// real second start.
constexpr size_t kMaxPeers = 8;
// Connections taken in one turn of the loop, so that a flood of them leaves the windows their turns,
// and those that may wait to be taken meanwhile.
constexpr int kAcceptsPerTurn = 16;
constexpr int kWaitingConnections = 64;
// Lock files replaced under a start before it gives up (each replacement is a holder that ended).
constexpr int kLockAttempts = 8;
// The holder takes its lock an instant before it listens, and a second start may come in between.
constexpr int kConnectAttempts = 40;
constexpr auto kConnectPause = 50ms;

std::string NameOf(const std::string& data_folder) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, data_folder.c_str(), -1);
  std::string name(digest, 32);
  g_free(digest);
  return name;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

base::ScopedFd NewSocket() { return base::ScopedFd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

}  // namespace

struct SingleClient::Peer {
  base::ScopedFd fd;
  std::string received;
  // Declared after the descriptor, so they are gone before it is closed.
  base::ScopedSource readable;
  base::ScopedSource deadline;
};

SingleClient::SingleClient(std::string data_folder, std::string lock_folder)
    : data_folder_(std::move(data_folder)),
      lock_folder_(std::move(lock_folder)),
      lock_path_(lock_folder_ + "/" + NameOf(data_folder_) + ".lock"),
      socket_path_(lock_folder_ + "/" + NameOf(data_folder_) + ".socket"),
      refusal_lines_(5, 10s) {}

SingleClient::~SingleClient() {
  peers_.clear();
  incoming_.Reset();
  // Only the holder of the lock ever binds or removes the socket and the lock file, so they are ours
  // to remove; the lock goes last, with the descriptor, after its file is gone.
  if (bound_) unlink(socket_path_.c_str());
  if (lock_.valid()) unlink(lock_path_.c_str());
}

SingleClient::Claim SingleClient::ClaimDataFolder() {
  problem_.clear();
  const std::string unguarded = "; another client may use the same data folder";
  if (!base::MakeFolderPrivate(lock_folder_)) {
    problem_ = lock_folder_ + " is not a private folder of this user's" + unguarded;
    return Claim::kUnguarded;
  }
  // A holder removes its lock file as it ends, so a file locked here may already be gone from the folder,
  // and another start may have made a new one there: only the file that still stands there counts.
  for (int attempt = 0; !lock_.valid(); ++attempt) {
    if (attempt == kLockAttempts) {
      problem_ = "the lock " + lock_path_ + " keeps being replaced" + unguarded;
      return Claim::kUnguarded;
    }
    base::ScopedFd lock(open(lock_path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (!lock.valid()) {
      problem_ = "cannot make the lock " + lock_path_ + ": " + std::strerror(errno) + unguarded;
      return Claim::kUnguarded;
    }
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return Claim::kTaken;
      problem_ = "cannot lock " + lock_path_ + ": " + std::strerror(errno) + unguarded;
      return Claim::kUnguarded;
    }
    struct stat locked {};
    struct stat standing {};
    if (fstat(lock.get(), &locked) == 0 && lstat(lock_path_.c_str(), &standing) == 0 &&
        locked.st_dev == standing.st_dev && locked.st_ino == standing.st_ino) {
      lock_ = std::move(lock);
    }
  }

  // What stands at the socket's place was left by a run that has ended: the lock was free.
  const std::string unheard = "; a second start cannot bring this client forward";
  sockaddr_un address;
  base::ScopedFd listener = NewSocket();
  if (!FillAddress(socket_path_, address) || !listener.valid()) {
    problem_ = "no socket at " + socket_path_ + unheard;
    return Claim::kFirst;
  }
  unlink(socket_path_.c_str());
  if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener.get(), kWaitingConnections) != 0) {
    problem_ = "cannot listen at " + socket_path_ + ": " + std::strerror(errno) + unheard;
    return Claim::kFirst;
  }
  bound_ = true;
  // The folder already keeps others out; the socket says so too.
  chmod(socket_path_.c_str(), 0600);
  listener_ = std::move(listener);
  return Claim::kFirst;
}

void SingleClient::ServeRaiseRequests(std::function<void()> raise) {
  if (!listener_.valid()) return;
  raise_ = std::move(raise);
  incoming_ = base::ScopedSource::Readable(listener_.get(), [this] { AcceptPeers(); });
}

void SingleClient::AcceptPeers() {
  for (int turn = 0; turn < kAcceptsPerTurn; ++turn) {
    base::ScopedFd fd(accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.valid()) return;
    // The folder is the player's alone; a peer of another user got in some other way.
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != geteuid()) {
      LogRefusal("a process of another user");
      continue;
    }
    if (peers_.size() >= kMaxPeers) {
      LogRefusal("a process that stayed silent while others waited");
      peers_.pop_front();
    }
    peers_.push_back(std::make_unique<Peer>());
    Peer& peer = *peers_.back();
    peer.fd = std::move(fd);
    peer.readable = base::ScopedSource::Readable(peer.fd.get(), [this, &peer] { ReadFrom(peer); });
    peer.deadline = base::ScopedSource::Timeout(kPeerDeadline, [this, &peer] {
      Refuse(peer, "a process that did not finish its request in time");
    });
    ReadFrom(peer);
  }
}

void SingleClient::ReadFrom(Peer& peer) {
  char buffer[64];
  for (;;) {
    const ssize_t got = read(peer.fd.get(), buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) return Refuse(peer, "a process that left before it finished its request");
    peer.received.append(buffer, static_cast<size_t>(got));
    if (peer.received.size() > kRaiseRequest.size() || !kRaiseRequest.starts_with(peer.received)) {
      return Refuse(peer, "a process that sent something other than a raise request");
    }
    if (peer.received == kRaiseRequest) {
      Close(peer);
      base::LogInfo("a second start of the client asked this one to come forward");
      if (raise_) raise_();
      return;
    }
  }
}

void SingleClient::Close(Peer& peer) {
  peers_.remove_if([&](const std::unique_ptr<Peer>& each) { return each.get() == &peer; });
}

void SingleClient::Refuse(Peer& peer, const std::string& why) {
  Close(peer);
  LogRefusal(why);
}

void SingleClient::LogRefusal(const std::string& why) {
  if (refusal_lines_.TryTake()) base::LogWarning("refused a connection on " + socket_path_ + " from " + why);
}

bool SingleClient::AskHolderToRaise() {
  sockaddr_un address;
  if (!FillAddress(socket_path_, address)) return false;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (attempt > 0) g_usleep(std::chrono::microseconds(kConnectPause).count());
    base::ScopedFd fd = NewSocket();
    if (!fd.valid()) return false;
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) continue;
    // The request fits any socket buffer; it waits there for the holder, which reads it after we go.
    return send(fd.get(), kRaiseRequest.data(), kRaiseRequest.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(kRaiseRequest.size());
  }
  return false;
}
