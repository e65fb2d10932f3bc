#pragma once
// Every record pointer an export reads or writes is checked before anything
// else it does: one null pointer and the export returns VRX5120_NULL_RECORD
// with nothing sent, no record written and no wait. A LabVIEW node passes
// NULL for an empty array wired as an array data pointer.
namespace vrx::api {

template <typename... Records>
constexpr bool any_null(const Records*... records) noexcept {
  return ((records == nullptr) || ...);
}

}  // namespace vrx::api
