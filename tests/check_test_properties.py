#!/usr/bin/python3
"""Every GoogleTest case that ctest runs has the test environment (leak suppressions, offscreen
Qt) and a time limit: a case left out of the discovered list would run without them."""
import json
import subprocess
import sys

build = sys.argv[1]
listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                    check=True, capture_output=True, text=True).stdout)
missing = []
cases = 0
for test in listing["tests"]:
    if not any(arg.startswith("--gtest_filter=") for arg in test.get("command", [])):
        continue
    cases += 1
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = props.get("ENVIRONMENT", [])
    if props.get("TIMEOUT") != 300 or not any(e.startswith("LSAN_OPTIONS=") for e in env):
        missing.append(test["name"])
for name in missing:
    print("without the test environment or time limit:", name)
print(f"{cases} test cases, {len(missing)} without their properties")
sys.exit(1 if missing or cases == 0 else 0)
