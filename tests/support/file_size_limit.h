#pragma once
// A nearly full disk for one piece of a test: the body runs in a child process whose files may not
// grow past a limit, so its writes fail as they would on a full disk (as "File too large").
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace lk::test {

// What `body` returned, or what went wrong with the child.
inline std::string with_file_size_limit(rlim_t limit, const std::function<std::string()>& body) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        ::close(pipe_fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        std::string said = body();
        for (std::size_t done = 0; done < said.size();) {
            ssize_t n = ::write(pipe_fds[1], said.data() + done, said.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return said + " (the child did not finish)";
    return said;
}

}  // namespace lk::test
