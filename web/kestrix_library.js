// JavaScript the browser build links in (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL2's Web Audio output calls these two of emscripten's helpers by name, without declaring
  // them, so this emscripten leaves them out; naming them here keeps them in.
  kestrix_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  kestrix_keep_sdl_helpers: function() {
    Module['autoResumeAudioContext'] = autoResumeAudioContext;
    Module['dynCall'] = dynCall;
  },
});
