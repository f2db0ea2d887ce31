// What the row loop and the kernel loop both ask of a core.
#pragma once

namespace krv {

// A core is the arithmetic of a conversion and knows no layout. If it has coefficients, it names their block `Params`
// and is constructed from it.
template <class Core>
Core MakeCore([[maybe_unused]] const void* params) {
  if constexpr (requires { typename Core::Params; }) {
    return Core{*static_cast<const typename Core::Params*>(params)};
  } else {
    return Core{};
  }
}

}  // namespace krv
