#!/usr/bin/env bash
# process_state.sh passes a library whose every static its page lists, and fails, naming it, on each kind
# of static left off the page (a global, a file static, a function's static, a template's static) and on
# a name the page lists that the library no longer holds. Constants, vtables and the like are never asked for.
# Usage: process_state_test.sh PATH_TO_process_state.sh
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cat >"$tree/Kept.cpp" <<'EOF'
#include <string>
namespace fixture {
int gCounter = 3;
namespace {
int hits;
}
std::string& name() {
    static std::string n = "x";
    return n;
}
template <class T>
struct Box {
    static inline int made = 0;
};
struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const { return made(); }
    int made() const { return Box<Shape>::made++; }
};
const int kMost = 5;
constexpr const char* kWord = "word";
const std::string kName = "name";
int use() { return ++hits + kMost + kWord[0] + static_cast<int>(kName.size()) + Shape().sides(); }
}  // namespace fixture
EOF
"${CXX:-c++}" -std=c++20 -O2 -c "$tree/Kept.cpp" -o "$tree/Kept.cpp.o"
ar rcs "$tree/libkept.a" "$tree/Kept.cpp.o"

statics=(
  "Kept.cpp fixture::gCounter"
  "Kept.cpp fixture::(anonymous namespace)::hits"
  "Kept.cpp fixture::name[abi:cxx11]()::n"
  "* fixture::Box<…>::made"
)
# page STATICS_LINE... : a page whose statics block holds those lines and whose constants block holds kName.
page() {
  {
    echo "# A page"
    echo '```statics'
    printf '%s\n' "$@"
    echo '```'
    echo '```constants'
    echo "Kept.cpp fixture::kName"
    echo '```'
  } >"$tree/page.md"
}

# What a report must say of a page line: its name, up to any <…> (a report names the instantiation).
named() {
  local n=${1#* }
  echo "${n%%<…>*}"
}

failures=0
page "${statics[@]}"
if ! out=$("$check" "$tree/page.md" "$tree/libkept.a"); then
  echo "a library whose every static is listed was refused:"
  echo "$out"
  failures=$((failures + 1))
fi
for left in "${statics[@]}"; do
  kept=()
  for s in "${statics[@]}"; do [ "$s" = "$left" ] || kept+=("$s"); done
  page "${kept[@]}"
  if out=$("$check" "$tree/page.md" "$tree/libkept.a"); then
    echo "not caught: $left left off the page"
    failures=$((failures + 1))
  elif ! grep -qF -- "$(named "$left")" <<<"$out"; then
    echo "caught but not named: $left"
    failures=$((failures + 1))
  fi
done
page "${statics[@]}" "Kept.cpp fixture::gone"
if out=$("$check" "$tree/page.md" "$tree/libkept.a") || ! grep -qF "fixture::gone" <<<"$out"; then
  echo "a listed static the library no longer holds was not named"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "every static left off the page was caught and named"
exit "$failures"
