// The identified game executable laid out at its Windows addresses: address translation both
// ways, raw reads, virtual tables by class and resources by type and name.
#pragma once

#include <cstddef>
#include <cstdint>

struct tv2_original_place;

namespace tv2port {

// The native pointer that stands for a Windows address, or null.
char* original_data_pointer(uint32_t address);
// The Windows address that a native pointer stands for, or 0.
uint32_t original_address_of(const void* pointer);
// Copies `length` image bytes from a Windows address; false (nothing copied) outside the image.
bool original_bytes(uint32_t address, void* destination, std::size_t length);
// The virtual table that the complete class of `vtable` uses for its subobject at `offset`.
uint32_t original_vtable(uint32_t vtable, uint32_t offset);
// The virtual table of a class by its decorated name (".?AVName@@") and subobject offset.
uint32_t original_vtable_named(const char* decorated_name, uint32_t offset);
// A resource of the executable by type and name (numbers in the pointer, or texts; a name "#213"
// is the number 213, the type is taken as given), with its size when `size_out` is not null.
const uint8_t* original_resource_image(const char* type, const char* name, std::size_t* size_out);

// Whether a supported executable has been laid out (loading it on first use).
bool original_image_loaded();
// The image's base and size (0 when not loaded).
uint32_t original_image_base();
uint32_t original_image_size();

// Changes whenever the image is laid out or dropped, so that what was looked up in it can be kept.
uint64_t original_image_generation();

// Installs the places table through which addresses translate (null: none).
void install_original_places(const tv2_original_place* places);

// Drops the image, its maps and places, so that the next use loads the executable again, as the
// start of a new engine run does.
void reset_original_image();

} // namespace tv2port
