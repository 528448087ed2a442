# Sourced: start_speech_service FOLDER MODULE_DIR MODULE starts a speech-dispatcher of its own
# in FOLDER (its settings, log/ and socket), speaking with the output module MODULE through
# libao, which falls back to its null device where there is no sound device; `server` is its
# process, which stop_speech_service ends. False when it made no socket within a minute.
start_speech_service() {
  local folder=$1 modules=$2 module=$3
  mkdir -p "$folder/config" "$folder/log" "$folder/cache"
  mkdir -m 700 -p "$folder/runtime"
  printf 'AddModule "%s" "sd_%s" ""\nDefaultModule %s\nAudioOutputMethod "libao"\n' \
    "$module" "$module" "$module" >"$folder/config/speechd.conf"
  # Its pid file goes in its own folder, so that another running here (a test beside this one,
  # the desktop's own) is not taken for it.
  XDG_CACHE_HOME="$folder/cache" XDG_RUNTIME_DIR="$folder/runtime" \
    speech-dispatcher --run-single --timeout 0 --log-level 5 --log-dir "$folder/log" \
    --config-dir "$folder/config" --module-dir "$modules" --communication-method unix_socket \
    --socket-path "$folder/socket" >"$folder/server.out" 2>&1 &
  server=$!
  for _ in $(seq 600); do
    [[ -S $folder/socket ]] && return 0
    kill -0 "$server" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The service is asked to end, and made to when it does not within ten seconds: under load
# its output module can die first, and the service then waits for it for ever.
stop_speech_service() {
  if [[ -n ${server:-} ]]; then
    kill "$server" 2>/dev/null || true
    for _ in $(seq 100); do
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  server=
}
