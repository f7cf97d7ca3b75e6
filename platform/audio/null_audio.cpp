/*
 * Gives the engine a NullAudio system, which keeps play state without sound.
 */
#include "platform/audio/null_audio.h"

namespace audio {

AudioSystem* InstallNullAudio(eng::Engine& engine) { return engine.Own<NullAudio>(); }

}  // namespace audio
