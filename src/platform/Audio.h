// Placeholder; replaced by the full implementation.
#pragma once
#include <memory>
namespace lh {
class Engine;
class Component;
class AudioMixer { public: explicit AudioMixer(Engine&) {} };
}  // namespace lh
