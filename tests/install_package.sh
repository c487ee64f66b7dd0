#!/usr/bin/env bash
# The installed program: cmake --install into a temporary prefix, the
# installed piq-script run from a working directory of its own by a user
# whose state directory is empty (the title and the strip on the screen as
# from the build directory, the log in the state directory, nothing written
# into the prefix); the .deb's files and dependencies; the desktop entry and
# the AppStream metadata.
source "$(dirname "$0")/lib/e2e.sh"
e2e_start install "$1"
need_piq_script
unset PIQ_PROGRAM_DIR XDG_STATE_HOME

prefix=$tmp/prefix
if ! cmake --install "$BUILD" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "cmake --install failed"
  end_report "install"
fi
for f in bin/piq-script share/piq/PIQ.PCX share/piq/PIQMENU.PCX \
         share/applications/io.github.piqplus.Piq.desktop share/metainfo/io.github.piqplus.Piq.metainfo.xml \
         share/man/man1/piq.1 share/man/man1/piq-script.1 \
         share/icons/hicolor/16x16/apps/io.github.piqplus.Piq.png \
         share/icons/hicolor/256x256/apps/io.github.piqplus.Piq.png; do
  [[ -f $prefix/$f ]] || fail "not installed: $f"
done
for t in piq piq-convert; do
  [[ -x $BUILD/$t && ! -x $prefix/bin/$t ]] && fail "$t is built but not installed"
  [[ -x $BUILD/$t && ! -f $prefix/share/man/man1/$t.1 ]] && fail "$t has no manual page"
done

snapshot() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)

cat >"$tmp/start.txt" <<'S'
frames 1
key enter
frames 300
shot start.png
S
mkdir -p "$tmp/user" "$tmp/cwd" "$tmp/built"
# The same script from the build directory, for the picture to compare.
(cd "$tmp/built" && "$BIN" "$tmp/start.txt" >/dev/null 2>&1) || fail "piq-script from the build directory failed"

(cd "$tmp/cwd" && HOME=$tmp/user "$prefix/bin/piq-script" "$tmp/start.txt" /DEBUG >"$tmp/run.out" 2>&1)
status=$?
[[ $status -eq 0 ]] || { cat "$tmp/run.out"; fail "installed piq-script exited $status"; }
cmp -s "$tmp/cwd/start.png" "$tmp/built/start.png" || fail "the installed program's screen differs from the build directory's"
log=$tmp/user/.local/state/piq/PIQ_LOG.TXT
[[ -s $log ]] || fail "no log in ~/.local/state/piq"
[[ $(stat -c %a "$tmp/user/.local/state/piq" 2>/dev/null) == 700 ]] || fail "the new state directory is not the user's alone"

# XDG_STATE_HOME, when set, holds the state directory.
(cd "$tmp/cwd" && HOME=$tmp/user XDG_STATE_HOME=$tmp/xdg "$prefix/bin/piq-script" "$tmp/start.txt" /DEBUG >/dev/null 2>&1) \
  || fail "installed piq-script with XDG_STATE_HOME failed"
[[ -s $tmp/xdg/piq/PIQ_LOG.TXT ]] || fail "no log in \$XDG_STATE_HOME/piq"

[[ "$(snapshot)" == "$before" ]] || fail "the run wrote into the prefix"
leftovers=$(cd "$tmp/cwd" && ls | grep -v '^start.png$')
[[ -z $leftovers ]] || fail "the run left files in the working directory: $leftovers"

# The Debian package.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  if (cd "$tmp" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1); then
    deb=$(ls "$tmp"/deb/*.deb 2>/dev/null | head -n 1)
    if [[ -z $deb ]]; then
      fail "cpack made no .deb"
    else
      contents=$(dpkg-deb -c "$deb")
      for f in ./usr/bin/piq-script ./usr/share/piq/PIQMENU.PCX ./usr/share/piq/PIQ.PCX \
               ./usr/share/applications/io.github.piqplus.Piq.desktop ./usr/share/man/man1/piq.1 \
               ./usr/share/metainfo/io.github.piqplus.Piq.metainfo.xml; do
        grep -q " $f\$" <<<"$contents" || fail "the .deb lacks $f"
      done
      depends=$(dpkg-deb -f "$deb" Depends)
      for lib in libc6 libpng16; do
        grep -q "$lib" <<<"$depends" || fail "the .deb does not depend on $lib: $depends"
      done
      [[ -x $BUILD/piq ]] && ! grep -q libsdl2 <<<"$depends" && fail "the .deb does not depend on libsdl2: $depends"
      [[ $(dpkg-deb -f "$deb" Version) == 0.9.0 ]] || fail "the .deb's version is $(dpkg-deb -f "$deb" Version)"
      [[ $(dpkg-deb -f "$deb" Section) == graphics ]] || fail "the .deb's section is not graphics"
    fi
  else
    cat "$tmp/cpack.log"
    fail "cpack -G DEB failed"
  fi
else
  echo "SKIP: cpack, dpkg-deb or dpkg-shlibdeps missing, no .deb built"
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/io.github.piqplus.Piq.desktop" || fail "desktop entry not valid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.piqplus.Piq.metainfo.xml" >"$tmp/as.log" 2>&1 \
    || { cat "$tmp/as.log"; fail "AppStream metadata not valid"; }
fi

end_report "install: installed program, .deb and metadata as expected"
