# Shell functions shared by ./run, ./test and .ci/run, which call them from the project's root.

install_packages() {
    local package missing=() as_root=()
    for package in $(grep -v '^#' scripts/packages.txt); do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}"
    if ((EUID != 0)) && ! command -v sudo >/dev/null; then
        # A Debian installed with a password for root has no sudo; su asks for that password once.
        local install="DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
        su root -c "apt-get update && $install"
        return
    fi
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build PRESET FOLDER [TARGET...]
build() {
    local preset=$1 folder=$2
    shift 2
    [[ -f $folder/build.ninja ]] || cmake --preset "$preset"
    cmake --build "$folder" --parallel "$(nproc)" --target "${@:-all}"
}

# run_tests FOLDER [CTEST_OPTION...]
run_tests() {
    local folder=$1 status=0
    shift
    ctest --test-dir "$folder" --parallel "$(nproc)" --output-on-failure --no-tests=error "$@" || status=$?
    report_tests_without_data "$folder"
    return $status
}

# The tests that check the identification rates and read real runs skip themselves without the measured data,
# saying "no measured data at FOLDER" in ctest's log. This says how many did and how to give it to them.
report_tests_without_data() {
    local log=$1/Testing/Temporary/LastTest.log count
    count=$(grep -c '^no measured data at' "$log" 2>/dev/null) || return 0
    echo
    echo "$count tests were skipped: they need the measured spectra and runs, which are not ours to distribute."
    echo "Put them in a folder (library/, import/ and runs/ in it) and name it in ZARNMS_TEST_DATA, e.g."
    echo "    ZARNMS_TEST_DATA=~/measured ./test"
}
