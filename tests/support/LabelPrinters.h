#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Real printers for tests, on loopback. LPrint (Debian's lprint) is a label
// printer application: it takes IPP jobs, keeps their state, and drives a
// ZPL printer over a raw socket. The printer at the end of that socket is a
// ZplDevice of the test, which answers the status queries a Zebra printer
// answers and keeps every other byte it receives.
namespace printertest {

inline bool HaveLprint() {
  return std::system("command -v lprint >/dev/null 2>&1") == 0;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A port on loopback that nothing listens on (a moment ago).
inline int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(s);
  return ntohs(a.sin_port);
}

inline bool Accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Waits (10 s at most) until something accepts connections on `port`.
inline void AwaitPort(int port) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Accepts(port) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Stops a server the test started: SIGTERM, and SIGKILL after 5 s.
inline void StopServer(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 250; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

class ZplDevice {
public:
  ZplDevice() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 16);
    socklen_t length = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ZplDevice() {
    stop_ = true;
    thread_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
  }
  int Port() const { return port_; }
  std::string Uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }
  // The bytes received so far, status queries left out.
  std::string Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // The error bits the device reports (1 media out, 4 head open).
  void SetErrors(unsigned errors) { errors_ = errors; }

private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      // A printer application may ask for status on a second connection
      // while a job holds the first.
      connections_.emplace_back([this, c] {
        Connection(c);
        ::close(c);
      });
    }
  }
  void Connection(int c) {
    std::string pending;
    char buffer[65536];
    for (;;) {
      pollfd p{c, POLLIN, 0};
      const int ready = ::poll(&p, 1, 50);
      if (stop_) return;
      if (ready != 1) continue;
      const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      Answer(c, pending);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    received_ += pending;
  }
  // Answers and drops the queries at the start of what came in.
  void Answer(int c, std::string& pending) {
    for (;;) {
      std::string reply;
      std::size_t length = 0;
      if (pending.starts_with("~HQES\n")) {
        char block[256];
        std::snprintf(block, sizeof block,
                      "\x02\r\n  PRINTER STATUS\r\n   ERRORS:         %u 00000000 %08X\r\n"
                      "   WARNINGS:       0 00000000 00000000\r\n\x03\r\n",
                      errors_.load() ? 1u : 0u, errors_.load());
        reply = block;
        length = 6;
      } else if (pending.starts_with("~HS\n")) {
        reply =
            "\x02"
            "030,0,0,0320,000,0,0,0,000,0,0,0\x03\r\n";
        length = 4;
      } else if (pending.starts_with("~HI\n")) {
        reply = "\x02ZD421-203dpi,V84.20.18Z,8,8192KB\x03\r\n";
        length = 4;
      } else {
        std::lock_guard<std::mutex> lock(mutex_);
        received_ += pending;
        pending.clear();
        return;
      }
      pending.erase(0, length);
      ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> errors_{0};
  mutable std::mutex mutex_;
  std::string received_;
  std::thread thread_;
  std::vector<std::thread> connections_;  // touched by the accepting thread only
};

// One LPrint server with its state, spool and log in a folder of its own,
// stopped by its process id when the object goes.
class LprintServer {
public:
  explicit LprintServer(const std::filesystem::path& folder) : folder_(folder), port_(FreePort()) {
    std::filesystem::create_directories(folder_ / "spool");
    pid_ = ::fork();
    if (pid_ == 0) {
      Environment();
      const std::string port = "server-port=" + std::to_string(port_);
      const std::string log = "log-file=" + (folder_ / "log").string();
      const std::string spool = "spool-directory=" + (folder_ / "spool").string();
      ::execlp("lprint", "lprint", "server", "-o", port.c_str(), "-o", "listen-hostname=localhost",
               "-o", "server-hostname=localhost", "-o", log.c_str(), "-o", "log-level=info", "-o",
               spool.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    AwaitPort(port_);
  }
  // The server's log, for a failure message.
  std::string Log() const { return ReadFile(folder_ / "log"); }
  ~LprintServer() { StopServer(pid_); }
  bool Running() const { return pid_ > 0 && Accepts(port_); }
  int Port() const { return port_; }
  // Adds a printer with a driver such as "zpl_2inch-203dpi-dt" on `device`;
  // its IPP address, or empty when LPrint refused it.
  std::string AddPrinter(const std::string& name, const std::string& driver,
                         const std::string& device) const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Environment();
      const std::string system = "ipp://localhost:" + std::to_string(port_) + "/ipp/system";
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::execlp("lprint", "lprint", "add", "-u", system.c_str(), "-d", name.c_str(), "-m",
               driver.c_str(), "-v", device.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return "ipp://localhost:" + std::to_string(port_) + "/ipp/print/" + name;
  }

private:
  // LPrint keeps its state in $HOME and its socket and temporaries in $TMPDIR.
  void Environment() const {
    ::setenv("HOME", folder_.c_str(), 1);
    ::setenv("TMPDIR", folder_.c_str(), 1);
  }

  std::filesystem::path folder_;
  int port_;
  pid_t pid_ = -1;
};

inline bool HaveCupsd() {
  return ::geteuid() == 0 &&
         std::system("command -v cupsd >/dev/null 2>&1 && command -v lpadmin >/dev/null 2>&1") == 0;
}

// A CUPS scheduler of the test's own on a loopback port, with its
// configuration, spool and logs in a folder of its own, and queues whose
// backend keeps each job's document as FOLDER/out/job-N.out (the stock
// file: device keeps nothing for a queue without filters). Started as root,
// as the scheduler runs its backends as the "lp" user.
class CupsServer {
public:
  explicit CupsServer(const std::filesystem::path& folder) : folder_(folder), port_(FreePort()) {
    namespace fs = std::filesystem;
    for (const char* d : {"spool", "cache", "state", "log", "tmp", "bin/backend", "out"})
      fs::create_directories(folder_ / d);
    fs::permissions(folder_ / "out", fs::perms::all);
    fs::permissions(folder_ / "tmp", fs::perms::all);
    for (const char* d : {"filter", "daemon", "cgi-bin", "notifier", "monitor"})
      if (fs::exists(fs::path("/usr/lib/cups") / d))
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, folder_ / "bin" / d);
    Write(folder_ / "bin/backend/capture",
          "#!/bin/sh\n"
          "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
          "dir=${DEVICE_URI#capture:}\n"
          "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$dir/job-$1.out\" || exit 1\n");
    fs::permissions(folder_ / "bin/backend/capture",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
    const std::string f = folder_.string();
    Write(folder_ / "cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                      "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                      "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                      "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                      "    Order deny,allow\n  </Limit>\n</Policy>\n");
    Write(folder_ / "cups-files.conf",
          "ServerRoot " + f + "\nServerBin " + f + "/bin\nRequestRoot " + f + "/spool\nCacheDir " +
              f + "/cache\nStateDir " + f + "/state\nTempDir " + f + "/tmp\nAccessLog " + f +
              "/log/access_log\nErrorLog " + f + "/log/error_log\nPageLog " + f +
              "/log/page_log\nPrintcap " + f + "/printcap\nSandboxing Relaxed\n");
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string conf = (folder_ / "cupsd.conf").string();
      const std::string files = (folder_ / "cups-files.conf").string();
      ::execlp("cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    AwaitPort(port_);
  }
  ~CupsServer() { StopServer(pid_); }
  bool Running() const { return pid_ > 0 && Accepts(port_); }
  // What a client sets CUPS_SERVER to.
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path Out() const { return folder_ / "out"; }
  std::string Log() const { return ReadFile(folder_ / "log/error_log"); }
  bool AddQueue(const std::string& name) const {
    const std::string command = "lpadmin -h " + Server() + " -p " + name +
                                " -E -v capture:" + Out().string() + " -m raw >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

private:
  static void Write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }

  std::filesystem::path folder_;
  int port_;
  pid_t pid_ = -1;
};

}  // namespace printertest
