#pragma once

namespace zz::app {

// The allocator's rules for a batch over photos: the memory of one photo's pictures is kept for
// the next one instead of being given back to the system and taken again, each time zeroed
// page by page. Called once at start-up, before the first photo.
void KeepPhotoMemory();

} // namespace zz::app
