# Sourced by the other scripts. Moves to the project's root and provides `need`.
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit

# need PACKAGE...: installs those of the Debian packages that are missing, and does nothing if none is.
# On other systems it is up to the user to have them.
need() {
  command -v dpkg-query >/dev/null || return 0
  local package missing=() as_root=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0
  ((EUID == 0)) || as_root=(sudo)
  echo "Installing ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends "${missing[@]}"
}
