"""The private print server as the scenarios see it: they run under
`cups_server.py run`, which puts its client settings in their environment."""
import os
import re
import subprocess

QUEUE = "ledovar-pdf"


def client_env():
    """What a program needs to print on the private server."""
    return {name: os.environ[name] for name in ("CUPS_SERVER", "CUPS_SERVERROOT")}


def output():
    """The file the default queue writes each job's PDF into."""
    return os.environ["LEDOVAR_TEST_PRINT_OUTPUT"]


def remove_output():
    if os.path.exists(output()):
        os.remove(output())


def tool(*argv, env=None):
    """A print tool's standard output, run as a client of the server."""
    return subprocess.run(argv, env=dict(os.environ, **(env or client_env())),
                          capture_output=True, text=True).stdout


def completed_jobs(queue=QUEUE, env=None):
    """How many jobs have completed, on the queue or on every queue (None)."""
    return len(tool("lpstat", "-W", "completed", "-o", *([queue] if queue else []),
                    env=env).splitlines())


def pages(path):
    """The number of pages of a PDF file (None if it is no PDF)."""
    match = re.search(r"^Pages: +(\d+)$", tool("pdfinfo", path), re.M)
    return int(match[1]) if match else None


def images(path):
    """The images of a PDF file, each the columns of `pdfimages -list`."""
    return [line.split() for line in tool("pdfimages", "-list", path).splitlines()[2:]]


def inked_millimetres(path, folder, dpi=300):
    """Where the first page of a PDF file is not white: (left, top, right,
    bottom) in millimetres from the paper's top-left corner, or None."""
    from PIL import Image, ImageOps  # only the scenarios that read pages need it
    tool("pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", path, os.path.join(folder, "page"))
    page = Image.open(os.path.join(folder, "page-1.ppm")).convert("RGB")
    inked = ImageOps.invert(page).getbbox()
    return inked and tuple(edge * 25.4 / dpi for edge in inked)
