#!/usr/bin/python3
"""Builds the libFuzzer targets with Debian's clang and runs each one for a
bounded time, starting from the committed seed corpus.

  run_fuzzers.py SOURCE-FOLDER BUILD-FOLDER SECONDS

The clang build goes to BUILD-FOLDER/fuzz-clang.  New inputs the fuzzers find
stay in BUILD-FOLDER/fuzz-corpus (the committed corpus is only read); an
input that breaks a target is kept in BUILD-FOLDER/fuzz-artifacts and the run
fails: copy it to fuzz/regressions/TARGET to keep it as a replay test."""
import base64
import os
import re
import shutil
import subprocess
import sys

TARGETS = ("ParseCustomValue", "CalculateResistor")


def main():
    source, build, seconds = sys.argv[1], sys.argv[2], sys.argv[3]
    clang_build = os.path.join(build, "fuzz-clang")
    subprocess.run(["cmake", "-S", source, "-B", clang_build, "-DLEDOVAR_FUZZ=ON",
                    "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DBUILD_TESTING=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", clang_build, "-j", str(os.cpu_count() or 1)], check=True,
                   stdout=subprocess.DEVNULL)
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
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
