#pragma once
// The one implementation of a core interface (content format, fonts, image
// files, truck physics, ad networks) that this build links in. The backend
// registers it from a static initialiser in its own source file, as
// component classes register:
//   static const ch::Backend<ch::Fonts>::Registration reg([]() -> ch::Fonts& { return FontAtlas::instance(); });
// and the core reaches it with Backend<Fonts>::get(). A build with none, or
// with two, is a programming error, said on standard error at once.
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace ch {

template <class I>
class Backend {
public:
    using Getter = I& (*)();

    static I& get() {
        if (!getter()) fail("no backend linked in for");
        return getter()();
    }

    struct Registration {
        explicit Registration(Getter g) {
            if (getter()) fail("a second backend linked in for");
            getter() = g;
        }
    };

private:
    static Getter& getter() {
        static Getter g = nullptr;
        return g;
    }
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "crudehaul: %s %s\n", what, typeid(I).name());
        std::abort();
    }
};

}  // namespace ch
