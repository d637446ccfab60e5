#!/usr/bin/python3
"""A private print server for the tests: a cupsd with its own configuration,
spool and logs, listening only on a unix socket, with one default queue that
writes each job's PDF into a file.  The machine's own CUPS is never touched.

  cups_server.py start STATE     start it (a CTest fixture set-up)
  cups_server.py stop STATE      end it by its PID (the fixture clean-up)
  cups_server.py run STATE CMD…  run CMD as a client of it
  cups_server.py queue STATE NAME [PAGESIZE]
                                 add a queue like the default one, with its
                                 own default paper (a PageSize of paper.ppd)

STATE is a folder under the build tree.  The server's files live there when
the print filters (which run as the user lp) can reach it and its socket path
is short enough; otherwise in a private folder under /tmp that STATE points
to."""
import json
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

QUEUE = "ledovar-pdf"
# Letter by default, and paper of other shapes for the tests that need them.
PPD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "paper.ppd")
# The administration tools, which an ordinary user's PATH does not hold.
ADMIN_TOOLS = "/usr/sbin"
SOCKET_PATH_MAX = 107  # sun_path holds 108 bytes with the terminating NUL


def reachable_by_lp(folder):
    """Whether every folder from / down to this one can be searched by others."""
    path = os.path.abspath(folder)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        if path == "/":
            return True
        path = os.path.dirname(path)


def record_path(state):
    return os.path.join(state, "server.json")


def load(state):
    with open(record_path(state)) as record:
        return json.load(record)


def client_env(server):
    """The environment a client of the private server runs with: it finds the
    administration tools on its PATH."""
    env = {name: value for name, value in os.environ.items()
           if name not in ("PRINTER", "LPDEST", "CUPS_USER", "CUPS_ENCRYPTION")}
    path = env.get("PATH", "/usr/bin:/bin").split(os.pathsep)
    env["PATH"] = os.pathsep.join(path + [ADMIN_TOOLS] * (ADMIN_TOOLS not in path))
    env["CUPS_SERVER"] = server["socket"]
    # Own client.conf and lpoptions: none, so nothing of the machine's applies.
    env["CUPS_SERVERROOT"] = os.path.join(server["root"], "client")
    env["HOME"] = os.path.join(server["root"], "home")
    return env


def lpadmin(server, *arguments):
    subprocess.run([os.path.join(ADMIN_TOOLS, "lpadmin"), *arguments], env=client_env(server),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def add_queue(server, name, page_size=None):
    """A PDF printer writing each job to the output file."""
    lpadmin(server, "-p", name, "-E", "-v", "file://" + server["output"], "-P", PPD)
    if page_size:
        lpadmin(server, "-p", name, "-o", "PageSize=" + page_size)


def add_default_queue(server):
    add_queue(server, QUEUE)
    lpadmin(server, "-d", QUEUE)


def write_configuration(root):
    for name in ("etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log", "out",
                 "client", "home"):
        os.makedirs(os.path.join(root, name), exist_ok=True)
    for name in ("", "spool", "spool/tmp", "cache", "out"):
        os.chmod(os.path.join(root, name), 0o755 if name != "spool/tmp" else 0o1777)
    files = {
        "cups-files.conf": f"""\
ServerRoot {root}/etc
RequestRoot {root}/spool
TempDir {root}/spool/tmp
CacheDir {root}/cache
StateDir {root}/state
AccessLog {root}/log/access_log
ErrorLog {root}/log/error_log
PageLog {root}/log/page_log
Printcap {root}/state/printcap
FileDevice Yes
""" + ("User lp\nGroup lp\nSystemGroup root\n" if os.geteuid() == 0 else ""),
        "cupsd.conf": f"""\
Listen {root}/cups.sock
LogLevel info
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
JobRetryLimit 0
MaxJobs 0
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
""",
    }
    for name, text in files.items():
        with open(os.path.join(root, "etc", name), "w") as out:
            out.write(text)


def wait_for_socket(path, cupsd, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if cupsd.poll() is not None:
            return False
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(path)
                return True
            except OSError:
                time.sleep(0.02)
    return False


def start(state):
    stop(state)  # a server left by an interrupted run
    shutil.rmtree(state, ignore_errors=True)  # and its queues and jobs
    os.makedirs(state)
    root = os.path.abspath(state)
    if not reachable_by_lp(root) or len(root) + len("/cups.sock") > SOCKET_PATH_MAX:
        root = tempfile.mkdtemp(prefix="ledovar-cups-")
    write_configuration(root)
    server = {"root": root, "socket": os.path.join(root, "cups.sock"),
              "output": os.path.join(root, "out", "job.pdf"), "pid": None}
    with open(os.path.join(root, "log", "cupsd.out"), "w") as log:
        # Its own session, so CTest does not wait for it and it can be ended
        # with its filters as one process group.
        cupsd = subprocess.Popen(
            ["/usr/sbin/cupsd", "-f", "-c", os.path.join(root, "etc", "cupsd.conf"),
             "-s", os.path.join(root, "etc", "cups-files.conf")],
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            start_new_session=True, env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
                                         "LANG": "C.UTF-8"})
    server["pid"] = cupsd.pid
    with open(record_path(state), "w") as record:
        json.dump(server, record)
    if not wait_for_socket(server["socket"], cupsd):
        sys.exit("cupsd did not start; see " + os.path.join(root, "log"))
    add_default_queue(server)
    return 0


def stop(state):
    if not os.path.exists(record_path(state)):
        return 0
    server = load(state)
    pid = server["pid"]
    if pid:
        try:
            os.killpg(pid, signal.SIGTERM)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                os.killpg(pid, 0)
                time.sleep(0.02)
            os.killpg(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if server["root"] != os.path.abspath(state):
        shutil.rmtree(server["root"], ignore_errors=True)
    os.remove(record_path(state))
    return 0


def run(state, command):
    """Runs a client; it can call this script back with LEDOVAR_CUPS_SERVER
    (the command, as a JSON list) and LEDOVAR_CUPS_STATE."""
    server = load(state)
    env = client_env(server)
    env["LEDOVAR_TEST_PRINT_OUTPUT"] = server["output"]
    env["LEDOVAR_CUPS_SERVER"] = json.dumps([sys.executable, os.path.abspath(__file__)])
    env["LEDOVAR_CUPS_STATE"] = os.path.abspath(state)
    return subprocess.run(command, env=env).returncode


if __name__ == "__main__":
    action, state_folder = sys.argv[1], sys.argv[2]
    if action == "start":
        sys.exit(start(state_folder))
    if action == "stop":
        sys.exit(stop(state_folder))
    if action == "run":
        sys.exit(run(state_folder, sys.argv[3:]))
    if action == "queue":
        sys.exit(add_queue(load(state_folder), *sys.argv[3:5]))
    sys.exit(__doc__)
