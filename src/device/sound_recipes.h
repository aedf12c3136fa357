// The sound recipes: every clip of the game's sound list, made from short recipes at
// start-up, so no binary sound file is shipped. The recipes are the game's; the synthesiser
// they play on (tones, noise bursts, buffers) is the platform's.
//
// Each recipe is a handful of tones and noise bursts (platform/audio/synth_kit.h): clicks, paper
// flicks, chimes and arpeggios for the effects, two soft looping beds for the music, and a looping
// whirr for the counter machine. Every clip is 48 kHz float; effects are mono, the music beds
// stereo. Levels are modest (peaks at most 0.8), one-shots start and end at silence, and the
// loops join end to start without a step. Recipes are seeded from the clip's name, so a name
// always makes exactly the same samples.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"

namespace Kestrix::sound_recipes {

using kx::audio::ClipRef;

// Every clip name the bank knows, in the order of the game's sound list.
std::span<const std::string_view> SoundBankNames();
// Whether the clip of this name is made to loop (the music beds and the counter machine).
bool SoundBankLoops(std::string_view name);
// Makes the clip of this name (named so); nullptr for a name the bank does not know.
ClipRef SynthesizeClip(std::string_view name);
// A silent stand-in for the clip of this name: its name, channels and exact length without
// its samples (a recipe run that only measures), for a run without a sound card; nullptr for
// a name the bank does not know.
ClipRef MeasureClip(std::string_view name);
// The clip's samples in 16-bit, for filling its stand-in (empty for an unknown name).
std::vector<std::int16_t> SynthesizePcm16(std::string_view name);
// Makes every clip of the bank, in SoundBankNames order.
std::vector<ClipRef> SynthesizeSoundBank();

}  // namespace Kestrix::sound_recipes
