# What the two SDK scripts share (sourced by build-windows-sdk and build-linux-sdk): a static,
# size-optimised qtbase 6.4.2 and a static libjpeg-turbo, both built from Debian's own source
# packages into a cache folder named by a hash of the recipe, so that a second run does nothing:
#   ${LAUNCHER_SDK_CACHE:-$HOME/.cache/launcher}/<kind>-sdk-<hash>/{qt,jpeg}
# The calling script prints that folder on standard output; progress goes to standard error.
#
# Everything is optimised for size: the disc programs are read from a disc at a few MB/s at every
# start. Each function and datum has a section of its own, so the program's link drops what it
# does not use, and features the launcher does not use are left out.

sdk_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The cache entries every build for a disc shares (Qt's host tools, the section flags), loaded
# with -C into Qt's build; the section flags go into libjpeg-turbo's as well.
sdk_disc_build=$sdk_root/cmake/disc-build.cmake
sdk_size_flags=$(sed -n 's/^set(LAUNCHER_DISC_SECTION_FLAGS "\([^"]*\)".*/\1/p' "$sdk_disc_build")
[ -n "$sdk_size_flags" ] || { echo "no LAUNCHER_DISC_SECTION_FLAGS in $sdk_disc_build" >&2; exit 1; }
# Regular expressions without their just-in-time compiler (0.14 MB): Qt's few patterns (file
# dialog filters) are matched rarely and on short texts.
sdk_pcre2_flags="-DPCRE2_DISABLE_JIT"

# Qt features neither disc program uses; each script adds its platform's own.
sdk_features_off=(
  opengl vulkan icu sql network printsupport concurrent xml testlib zstd jpeg gif ico
  androiddeployqt system_pcre2 system_harfbuzz system_png system_doubleconversion
  # Gui parts the launcher has no use for
  pdf textodfwriter textmarkdownreader textmarkdownwriter movie systemtrayicon
  # widgets no form and no code of the launcher uses
  graphicsview mdiarea calendarwidget datetimeedit dockwidget undoview columnview wizard
  lcdnumber dial fontcombobox fontdialog colordialog keysequenceedit datawidgetmapper
  splashscreen tablewidget treewidget listwidget toolbox inputdialog errormessage
  progressdialog scroller
  # styles other than the native one: no style sheets, no Fusion
  style_stylesheet style_fusion
  # Qt's own copy of the MIME database (340 kB; the launcher's file dialogs filter by name) and
  # the speed-optimised SHA-3
  mimetype_database sha3_fast
  # calendars other than the Gregorian one, and text widgets no form uses
  hijricalendar islamiccivilcalendar jalalicalendar textbrowser syntaxhighlighter
)

# sdk_begin KIND RECIPE_FILE...: the recipe is those files, this one and the shared cache entries.
# Sets sdk (the result's folder), work, started and jobs; prints
# the folder and exits when it is already built (or with --print-dir); otherwise takes the lock.
sdk_begin() {
  sdk_kind=$1
  shift
  local hash
  hash=$(cat "$@" "$sdk_root/scripts/sdk-recipe.sh" "$sdk_disc_build" | sha256sum | cut -c1-12)
  local cache=${LAUNCHER_SDK_CACHE:-$HOME/.cache/launcher}
  sdk="$cache/$sdk_kind-sdk-$hash"
  work="$sdk.build"
  sdk_recipe_hash=$hash

  # Standard output carries only the folder's name; everything else goes to standard error.
  exec 3>&1 1>&2
  if [ "${sdk_print_dir_only:-}" = 1 ] || [ -f "$sdk/.complete" ]; then
    echo "$sdk" >&3
    exit 0
  fi

  jobs=${SDK_JOBS:-2}
  started=$(date +%s)
  mkdir -p "$cache"
  exec 9>"$cache/$sdk_kind-sdk.lock"
  if ! flock -n 9; then
    say "another build of the SDK is running; waiting for it"
    flock 9
  fi
  if [ -f "$sdk/.complete" ]; then
    echo "$sdk" >&3
    exit 0
  fi
}

say() { printf '[build-%s-sdk %4ds] %s\n' "$sdk_kind" "$(( $(date +%s) - started ))" "$*"; }

sdk_sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sdk_sudo=(sudo)
fi
sdk_apt_get() {
  DEBIAN_FRONTEND=noninteractive "${sdk_sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 "$@"
}

# sdk_install PACKAGE...: installs those that are missing.
sdk_install() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    sdk_apt_get update -qq
    sdk_apt_get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Fetches Debian's sources of qt6-base and libjpeg-turbo into $work/src; sets qt_src and
# jpeg_src. deb-src lines mirroring the machine's own apt sources go in a file of their own.
sdk_fetch_sources() {
  local src_list=/etc/apt/sources.list.d/launcher-deb-src.sources
  if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version: 6\.4\.2'; then
    say "adding deb-src lines ($src_list)"
    {
      for f in /etc/apt/sources.list.d/*.sources; do
        [ "$f" = "$src_list" ] && continue
        [ -f "$f" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$f"
        echo
      done
      if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | while read -r _ rest; do
          printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' \
            "$(awk '{print $1}' <<<"$rest")" "$(awk '{print $2}' <<<"$rest")" \
            "$(cut -d' ' -f3- <<<"$rest")"
        done
      fi
    } | "${sdk_sudo[@]}" tee "$src_list.tmp" >/dev/null
    "${sdk_sudo[@]}" mv "$src_list.tmp" "$src_list"
    sdk_apt_get update -qq
  fi

  rm -rf "$work" "$sdk"
  mkdir -p "$work/src"
  say "fetching Debian's sources of qt6-base and libjpeg-turbo (into $work/src)"
  (cd "$work/src" && apt-get source -qq qt6-base libjpeg-turbo) >"$work/apt-source.log" 2>&1 ||
    { cat "$work/apt-source.log"; exit 1; }
  qt_src=$(find "$work/src" -maxdepth 1 -type d -name 'qt6-base-6.4.2*' | head -1)
  jpeg_src=$(find "$work/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)
  [ -n "$qt_src" ] || { say "no qt6-base 6.4.2 source"; exit 1; }
  [ -n "$jpeg_src" ] || { say "no libjpeg-turbo source"; exit 1; }
}

# sdk_build_jpeg CMAKE_ARG...: a static, size-optimised libjpeg-turbo with its SIMD code.
sdk_build_jpeg() {
  say "configuring libjpeg-turbo"
  cmake -S "$jpeg_src" -B "$work/jpeg-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS="$sdk_size_flags" \
    -DCMAKE_INSTALL_PREFIX="$sdk/jpeg" \
    -DCMAKE_ASM_NASM_COMPILER=nasm \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DREQUIRE_SIMD=ON "$@" >"$work/jpeg-configure.log" 2>&1 ||
    { tail -40 "$work/jpeg-configure.log"; exit 1; }
  say "building libjpeg-turbo"
  nice -n 5 cmake --build "$work/jpeg-build" -j "$jobs" >"$work/jpeg-build.log" 2>&1 ||
    { tail -40 "$work/jpeg-build.log"; exit 1; }
  cmake --install "$work/jpeg-build" >/dev/null
}

# sdk_patch_qt: what the disc programs carry but never use, taken out of Qt's source (measured on
# the Linux program's link map). Each edit checks that it took, so a changed source stops here.
sdk_patch_qt() {
  say "taking out of qtbase what the disc programs never use"
  local src=$qt_src/src
  # A debugging dump of a widget's geometry formats four numbers with a std::stringstream, which
  # alone links all of the C++ library's locale and stream code (0.4 MB). The same text, without
  # a stream:
  perl -0pi -e 's/        std::stringstream s;\n        s << .<.\n          << q->width\(\) << .x. << q->height\(\)\n          << std::showpos << q->x\(\) << q->y\(\)\n          << .>.;\n        flags \+= s.str\(\);/        const auto withSign = [](int n) { return (n < 0 ? "" : "+") + std::to_string(n); };\n        flags += "<" + std::to_string(q->width()) + "x" + std::to_string(q->height())\n                 + withSign(q->x()) + withSign(q->y()) + ">";/' \
    "$src/widgets/kernel/qwidget.cpp"
  grep -q 'withSign(q->x())' "$src/widgets/kernel/qwidget.cpp"
  # The number parser lowers the letters of "inf" and "nan" through the C++ locale, which brings
  # in the same locale code; they are ASCII letters.
  local s2d=$src/3rdparty/double-conversion/double-conversion/string-to-double.cc
  perl -0pi -e 's/  static const std::ctype<char>& cType =\n      std::use_facet<std::ctype<char> >\(std::locale::classic\(\)\);\n  return cType.tolower\(ch\);/  return ch >= \x27A\x27 && ch <= \x27Z\x27 ? static_cast<char>(ch - \x27A\x27 + \x27a\x27) : ch;/' \
    "$s2d"
  grep -q "static_cast<char>(ch - 'A' + 'a')" "$s2d"
  # The table of monitor makers' names (0.2 MB) names the maker of a screen when the system has
  # no hwdata table; without it a screen's maker is its three-letter code. Only its first entry
  # stays.
  local vendors=$src/gui/util/qedidvendortable_p.h
  perl -0pi -e 's/(q_edidVendorTable\[\] = \{\n    \{[^\n]*\n)(?:    \{[^\n]*\n)+/$1/' "$vendors"
  [ "$(grep -c '^    { "' "$vendors")" = 1 ]
  # The 128-pixel versions of the common style's icons (0.23 MB) serve only large icon views;
  # the 16- and 32-pixel ones stay, and the style skips a file it does not find.
  sed -i '/"styles\/images\/[a-z-]*-128\.png"/d' "$src/widgets/CMakeLists.txt"
  ! grep -q -- '-128\.png"' "$src/widgets/CMakeLists.txt"
}

# sdk_build_qt FEATURES_OFF_NAME CMAKE_ARG...: configures, builds and installs qtbase as a static
# library, with the features in the named array (and sdk_features_off) turned off.
sdk_build_qt() {
  local -n extra_off=$1
  shift
  local feature_args=() f
  for f in "${sdk_features_off[@]}" "${extra_off[@]}"; do
    feature_args+=("-DFEATURE_$f=OFF")
  done

  say "configuring qtbase (log: $work/qt-configure.log)"
  cmake -S "$qt_src" -B "$work/qt-build" -G Ninja \
    -C "$sdk_disc_build" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DFEATURE_optimize_size=ON \
    -DCMAKE_C_FLAGS="$sdk_size_flags $sdk_pcre2_flags" -DCMAKE_CXX_FLAGS="$sdk_size_flags" \
    -DCMAKE_INSTALL_PREFIX="$sdk/qt" \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no \
    "$@" "${feature_args[@]}" >"$work/qt-configure.log" 2>&1 ||
    { tail -60 "$work/qt-configure.log"; exit 1; }

  local steps
  steps=$(ninja -C "$work/qt-build" -n 2>/dev/null | grep -c '^\[' || true)
  say "building qtbase: $steps steps with -j$jobs (log: $work/qt-build.log)"
  nice -n 5 ninja -C "$work/qt-build" -j "$jobs" >"$work/qt-build.log" 2>&1 &
  local builder=$!
  while kill -0 "$builder" 2>/dev/null; do
    sleep 60
    say "qtbase: $(grep -o '^\[[0-9]*/[0-9]*\]' "$work/qt-build.log" | tail -1)"
  done
  if ! wait "$builder"; then
    grep -B2 -A20 -m3 'FAILED:' "$work/qt-build.log" || tail -60 "$work/qt-build.log"
    exit 1
  fi
  say "installing qtbase"
  cmake --install "$work/qt-build" >"$work/qt-install.log" 2>&1 ||
    { tail -40 "$work/qt-install.log"; exit 1; }
}

# Marks the SDK complete, removes the work folder and prints the SDK's folder.
sdk_finish() {
  {
    echo "recipe $sdk_recipe_hash"
    echo "qt6-base $(basename "$qt_src")"
    echo "libjpeg-turbo $(basename "$jpeg_src")"
    echo "seconds $(( $(date +%s) - started ))"
    echo "size $(du -sh "$sdk" | cut -f1)"
  } >"$sdk/.complete"
  rm -rf "$work"
  say "done: $(du -sh "$sdk" | cut -f1) in $sdk"
  echo "$sdk" >&3
}
