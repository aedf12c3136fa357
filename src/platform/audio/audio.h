// The audio platform, front door.
//
//   clip.h          AudioClip: named float or 16-bit PCM, or a silent stand-in (ClipRef)
//   mixer.h         Mixer: groups with decibel volumes, exposed parameters, voices by handle
//   output.h        AudioOutput: the SDL device output and the silent output
//   audio_system.h  AudioSystem: drives an output from the engine's frames
//   audio_source.h  AudioSourceComponent: a voice owned by a scene object
//   synth_kit.h     the synthesiser: tones, noise bursts and buffers that recipes play on
//
// Typical wiring (the app): one Mixer for the run; OpenDeviceOutput(mixer) (silent when no
// device); an AudioSystem for that output added to the engine; the game's clips as stand-ins
// handed to the scene, filled with their samples only once a device opens.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output.h"
