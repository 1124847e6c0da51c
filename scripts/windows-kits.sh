# Shared by the scripts that fetch Windows libraries for the cross build
# (get-qt-windows.sh, get-audio-windows.sh); sourced, not run. Messages go
# to standard error.

say() { echo "$*" >&2; }
die() { say "$*"; exit 1; }

# unpack_checked_archive ARCHIVE PREFIX: checks a .tar.xz archive against
# the SHA256SUMS file beside it, unpacks it once into PREFIX-<the first 12
# digits of its checksum> and prints that folder.
unpack_checked_archive() {
    local archive sums name sum folder
    archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    sums=$(dirname "$archive")/SHA256SUMS
    name=$(basename "$archive")
    [ -f "$sums" ] || die "$sums not found: the archive $archive cannot be checked"
    grep -qE "^[0-9a-f]{64} [ *]$name\$" "$sums" || die "$sums does not list $name"
    (cd "$(dirname "$archive")" && grep -E "^[0-9a-f]{64} [ *]$name\$" SHA256SUMS | sha256sum --quiet -c -) >&2 ||
        die "$archive does not match its checksum in $sums"
    sum=$(awk -v n="$name" '$2 == n || $2 == "*" n { print $1 }' "$sums")
    folder=$2-${sum:0:12}
    if [ ! -f "$folder/.unpacked" ]; then
        say "Unpacking $name into $folder"
        rm -rf "$folder" "$folder.part"
        mkdir -p "$folder.part"
        tar -xJf "$archive" -C "$folder.part" --strip-components=1
        touch "$folder.part/.unpacked"
        mv "$folder.part" "$folder"
    fi
    echo "$folder"
}

# given_folder VARIABLE PREFIX: the folder the variable names, or the one
# its .tar.xz archive is unpacked into (see unpack_checked_archive).
given_folder() {
    local value=${!1}
    if [ -d "$value" ]; then
        (cd "$value" && pwd)
    elif [ -f "$value" ] && [[ $value == *.tar.xz ]]; then
        unpack_checked_archive "$value" "$2"
    else
        die "$1=$value is neither a folder nor a .tar.xz archive"
    fi
}

# add_source_entries: as root, a deb-src entry for each deb entry of the
# machine's own apt configuration, so that apt-get source finds Debian's
# source packages where the binary ones come from.
add_source_entries() {
    local dir=/etc/apt/sources.list.d
    [ "$(id -u)" -eq 0 ] || die "apt-get source needs deb-src entries: add them (as root) and run this again"
    say "Adding deb-src entries made from the machine's deb entries: $dir/bresk-source.*"
    local f
    for f in "$dir"/*.sources; do
        [ -f "$f" ] && [ "$f" != "$dir/bresk-source.sources" ] || continue
        # Every stanza of type deb again, of type deb-src.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             { n = split($0, lines, "\n"); out = ""; deb = 0
               for (i = 1; i <= n; i++) {
                 if (lines[i] ~ /^Types:/) {
                   m = split(substr(lines[i], 7), types, " ")
                   for (j = 1; j <= m; j++) if (types[j] == "deb") deb = 1
                   lines[i] = "Types: deb-src"
                 }
                 out = out (i > 1 ? "\n" : "") lines[i]
               }
               if (deb) print out }' "$f"
    done >"$dir/bresk-source.sources"
    for f in /etc/apt/sources.list "$dir"/*.list; do
        [ -f "$f" ] && [ "$f" != "$dir/bresk-source.list" ] || continue
        sed -n 's/^deb[[:space:]]/deb-src /p' "$f"
    done >"$dir/bresk-source.list"
    apt-get update -q >&2
}

# fetch_source PACKAGE[=VERSION] FOLDER NAME: fetches the source package
# into FOLDER and prints the path of its file NAME (a pattern: the original
# tarball, never its signature). apt checks the files against the signed
# package lists, so a mirror that lacks the upstream signature (.asc) stops
# nothing needed.
fetch_source() {
    local found
    (cd "$2" && apt-get source --download-only "$1" >&2) || true
    found=$(find "$2" -maxdepth 1 -name "$3" ! -name '*.asc' | head -n 1)
    if [ -z "$found" ]; then
        add_source_entries
        (cd "$2" && apt-get source --download-only "$1" >&2) || true
        found=$(find "$2" -maxdepth 1 -name "$3" ! -name '*.asc' | head -n 1)
    fi
    [ -n "$found" ] || die "$3 of the source package $1 was not fetched"
    echo "$found"
}
