#!/usr/bin/python3
"""Builds the libFuzzer targets with Debian's clang and runs each one for a
bounded time, starting from the committed seed corpus.

  run_fuzzers.py SOURCE-FOLDER BUILD-FOLDER SECONDS [WERROR]

The clang build (the fuzz preset) goes to BUILD-FOLDER/fuzz-clang, its
warnings errors when WERROR is ON.  New inputs the fuzzers find stay in
BUILD-FOLDER/fuzz-corpus (the committed corpus is only read); an input that
breaks a target is kept in BUILD-FOLDER/fuzz-artifacts and the run fails:
copy it to fuzz/regressions/TARGET to keep it as a replay test."""
import base64
import os
import re
import shutil
import subprocess
import sys

TARGETS = ("ParseCustomValue", "CalculateResistor")


def configure_and_build(source, folder, preset, werror):
    subprocess.run(["cmake", "--preset", preset, "-S", source, "-B", folder,
                    f"-DLEDOVAR_WERROR={werror}"], check=True, stdout=subprocess.DEVNULL)
    # The CPUs this process may run on, not the machine's total.
    subprocess.run(["cmake", "--build", folder, "-j", str(len(os.sched_getaffinity(0)))], check=True,
                    stdout=subprocess.DEVNULL)


def print_coverage(source, build, werror):
    """Line and branch coverage of the calculation that the fuzzed corpora
    reach, measured with source-based coverage on the replay programs."""
    folder = os.path.join(build, "fuzz-coverage")
    configure_and_build(source, folder, "fuzz-coverage", werror)
    # The LLVM tools of the clang that built the programs, whichever version
    # the release's clang is (/usr/bin/clang links to /usr/lib/llvm-N/bin).
    llvm = os.path.dirname(os.path.realpath(shutil.which("clang"))) + "/"
    profiles, programs = [], []
    for target in TARGETS:
        program = os.path.join(folder, "fuzz", target + "Replay")
        profile = os.path.join(folder, target + ".profraw")
        subprocess.run([program, os.path.join(build, "fuzz-corpus", target)], check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, LLVM_PROFILE_FILE=profile))
        profiles.append(profile)
        programs.append(program)
    merged = os.path.join(folder, "corpus.profdata")
    subprocess.run([llvm + "llvm-profdata", "merge", "-o", merged, *profiles], check=True)
    report = subprocess.run(
        [llvm + "llvm-cov", "report", programs[0], "-object", programs[1],
         "-instr-profile", merged, os.path.join(source, "calc")],
        capture_output=True, text=True, check=True).stdout
    print("coverage of calc/ by both corpora:")
    print(report)


def main():
    source, build, seconds = sys.argv[1], sys.argv[2], sys.argv[3]
    werror = sys.argv[4] if len(sys.argv) > 4 else "OFF"
    clang_build = os.path.join(build, "fuzz-clang")
    configure_and_build(source, clang_build, "fuzz", werror)
    failed = []
    for target in TARGETS:
        corpus = os.path.join(build, "fuzz-corpus", target)
        artifacts = os.path.join(build, "fuzz-artifacts", target) + "/"
        shutil.rmtree(corpus, ignore_errors=True)
        shutil.copytree(os.path.join(source, "fuzz", "corpus", target), corpus)
        os.makedirs(artifacts, exist_ok=True)
        run = subprocess.run(
            [os.path.join(clang_build, "fuzz", target + "Fuzzer"), f"-max_total_time={seconds}",
             "-print_final_stats=1", f"-artifact_prefix={artifacts}", "-max_len=4096", corpus],
            capture_output=True, text=True)
        log = run.stderr
        done = re.findall(r"#(\d+)\s+(?:DONE|pulse|NEW|REDUCE|INITED)\s+cov: (\d+) ft: (\d+) corp: (\d+)", log)
        executions = re.search(r"stat::number_of_executed_units: (\d+)", log)
        summary = (f"{target}: {executions[1] if executions else '?'} executions, "
                   + (f"{done[-1][1]} edges covered, {done[-1][2]} features, "
                      f"corpus {done[-1][3]} inputs" if done else "no coverage reported"))
        print(summary)
        if run.returncode != 0:
            failed.append(target)
            print(log[-4000:])
            # The input itself, so that it can be kept from a CI log too.
            for name in os.listdir(artifacts):
                with open(os.path.join(artifacts, name), "rb") as crash:
                    print(f"kept {artifacts}{name}, base64:", base64.b64encode(crash.read()).decode())
    if not failed:
        print_coverage(source, build, werror)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
