# Shared by the package checks.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# build_package CPACK CONFIG GENERATOR WORKDIR: cpack builds the one package of GENERATOR in
# an emptied WORKDIR; prints its path.
build_package() {
    local cpack=$1 config=$2 generator=$3 workdir=$4
    rm -rf "$workdir"
    mkdir -p "$workdir"
    "$cpack" --config "$config" -G "$generator" -B "$workdir" >"$workdir/cpack.log" 2>&1 ||
        fail "cpack failed: $(cat "$workdir/cpack.log")"
    local packages=()
    # The DEB generator makes a .deb, the ZIP generator a .zip.
    mapfile -t packages < <(find "$workdir" -maxdepth 1 -type f -name "*.${generator,,}")
    [ ${#packages[@]} -eq 1 ] || fail "cpack made no single package: ${packages[*]}"
    echo "${packages[0]}"
}
