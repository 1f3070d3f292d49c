#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace rendertest {

// A PostgreSQL server of the test's own, from Debian's postgresql package:
// a fresh cluster in a temporary folder, listening only on a Unix socket in
// that folder, stopped by its process id. The server refuses to run as
// root, so under root it runs as the postgres user, who owns the folder.
// Skip() says why there is none (no binaries, no such user).
class PostgresServer {
public:
  PostgresServer() {
    std::vector<std::filesystem::path> bins;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
      if (std::filesystem::exists(e.path() / "bin/postgres")) bins.push_back(e.path() / "bin");
    if (bins.empty()) {
      skip_ = "no PostgreSQL server installed (Debian package postgresql)";
      return;
    }
    std::sort(bins.begin(), bins.end());
    bin_ = bins.back();
    if (::geteuid() == 0) {
      const passwd* user = ::getpwnam("postgres");
      if (!user) {
        skip_ = "running as root, and no postgres user to run the server as";
        return;
      }
      uid_ = user->pw_uid;
      gid_ = user->pw_gid;
    }
    std::string pattern = "/tmp/lds-pg-XXXXXX";
    dir_ = ::mkdtemp(pattern.data());
    if (uid_ != 0 && ::chown(dir_.c_str(), uid_, gid_) != 0) {
      skip_ = "cannot hand the server's folder to the postgres user";
      return;
    }
    const std::string data = dir_ + "/data";
    if (Run({(bin_ / "initdb").string(), "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8",
             "--locale=C", "--no-sync"}) != 0) {
      skip_ = "initdb failed; see " + dir_ + "/server.log";
      return;
    }
    pid_ = Start({(bin_ / "postgres").string(), "-D", data, "-k", dir_, "-c",
                  "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off"});
    // Ready when it takes a connection; a bounded wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      if (std::filesystem::exists(dir_ + "/.s.PGSQL.5432")) {
        bool ok = false;
        {
          QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "probe");
          db.setHostName(QString::fromStdString(dir_));
          db.setUserName(QStringLiteral("postgres"));
          db.setDatabaseName(QStringLiteral("postgres"));
          ok = db.open();
        }
        QSqlDatabase::removeDatabase("probe");
        if (ok) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    skip_ = "the server did not start; see its log";
  }

  ~PostgresServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGINT);  // fast shutdown
      int status = 0;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  const std::string& Skip() const { return skip_; }
  // The folder of the server's socket, its "host".
  const std::string& SocketFolder() const { return dir_; }

private:
  pid_t Start(const std::vector<std::string>& args) const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int log = ::open((dir_ + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(log, 1);
      ::dup2(log, 2);
      if (uid_ != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0))
        ::_exit(126);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }
  int Run(const std::vector<std::string>& args) const {
    const pid_t pid = Start(args);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path bin_;
  std::string dir_;
  std::string skip_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  pid_t pid_ = -1;
};

}  // namespace rendertest
