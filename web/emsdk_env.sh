# Sourced by the browser build's scripts: Debian's emscripten with a
# writable copy of its cache (the packaged one is read-only and frozen),
# and Debian's node modules (acorn and friends) for the node that runs it.
em_cache_root="${VREXION_DEPS_CACHE:-$HOME/.cache/vrexion-deps}"
if [ ! -d "$em_cache_root/emcache/sysroot" ]; then
  mkdir -p "$em_cache_root"
  rm -rf "$em_cache_root/emcache.tmp"
  cp -r /usr/share/emscripten/cache "$em_cache_root/emcache.tmp"
  chmod -R u+w "$em_cache_root/emcache.tmp"
  rm -rf "$em_cache_root/emcache"
  mv "$em_cache_root/emcache.tmp" "$em_cache_root/emcache"
fi
export EM_CACHE="$em_cache_root/emcache"
# Empty, not 0: emscripten reads any non-empty value as true.
export EM_FROZEN_CACHE=
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
