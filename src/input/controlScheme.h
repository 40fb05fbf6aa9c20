#pragma once
// The base of the device schemes. So far only the stored binding record and
// its files; the scheme operations join later.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class controlScheme {
 public:
  // The binding of one action as text: the action's member name and the
  // member names of the scheme's input codes ("Empty" names no input code).
  struct SerializedBinding {
    std::string ia;
    std::string p1 = "Empty";
    std::string p2 = "Empty";
    std::string s1 = "Empty";
    std::string s2 = "Empty";
    SerializedBinding() = default;
    SerializedBinding(std::string _ia, std::string _p1, std::string _p2, std::string _s1, std::string _s2)
        : ia(std::move(_ia)), p1(std::move(_p1)), p2(std::move(_p2)), s1(std::move(_s1)), s2(std::move(_s2)) {}
  };

  // A stored list of bindings as a generic list keeps it: the backing array
  // (null places past the count), the count and the change counter.
  struct BindingList {
    std::vector<std::shared_ptr<SerializedBinding>> items;  // the backing array, capacity places
    std::int32_t size = 0;
    std::int32_t version = 0;
    // The list a sequence of additions builds: capacity grown 4, 8, 16...
    static BindingList FromRecords(std::vector<SerializedBinding> _records);
    // The first `size` places, null places skipped.
    std::vector<SerializedBinding> Records() const;
  };

  struct DeviceBindings {
    std::string name;
    BindingList list;
  };

  // The keyboard file: one graph, a list. The gamepad file: a count graph,
  // then per device profile a name graph and a list graph. MS-NRBF without
  // gzip; decoding throws std::runtime_error on anything else.
  static std::vector<std::uint8_t> EncodeBindings(const BindingList& _list);
  static BindingList DecodeBindings(std::span<const std::uint8_t> _bytes);
  static std::vector<std::uint8_t> EncodeGamepadBindings(const std::vector<DeviceBindings>& _profiles);
  // The first graph's count; the profiles read (none when it is not positive).
  static std::vector<DeviceBindings> DecodeGamepadBindings(std::span<const std::uint8_t> _bytes,
                                                           std::int32_t* _count = nullptr);
};
