# What the shared-case scripts through the tool start with: a fresh WORK
# folder, the cases of CASES as `document` (`count` of them), the simulated
# chip's default adapter with strict handles, and fail(), which reports the
# case `name` with the run's `out` and `err`.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${CASES} document)
string(JSON count LENGTH "${document}" cases)
unset(ENV{VRXSIM_ADAPTERS})
set(ENV{VRXSIM_STRICT_HANDLES} 1)

function(fail message)
  message(SEND_ERROR "${name}: ${message}\nstdout:\n${out}\nstderr:\n${err}")
endfunction()
