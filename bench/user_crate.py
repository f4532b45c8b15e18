#!/usr/bin/env python3
"""Writes the user crates that the whole-build scripts compile, and turns a
crate's expanded source back into a crate that compiles on its own.

    user_crate.py whole DIR [--calls 2000] [--derives 200]
        A game crate: hand-written components, types with
        #[derive(SceneComponent)] in every attribute form, and functions that
        each hold one vsn! or vsn_list! call, spawned by one function.
    user_crate.py list DIR --entities N
        One vsn_list! of N entities with two components each.
    user_crate.py entries DIR --entries N
        One vsn! entity with N entries.
    user_crate.py standalone EXPANDED OUT
        Makes rustc's -Zunpretty=expanded output of a `whole` crate compile
        with a stable rustc and without the macro crate (see `standalone`).

Every crate is written without any other macro (no std derives, no
println!), so that the only difference between a crate and its expansion is
what the scene macros wrote, and the expansion compiles with a stable rustc.
The files name the framework through the umbrella crate `velk`.
"""

import argparse
import os
import re
import sys

# Hand-written types come in groups, so that calls spread over many types.
GROUPS = 20

PRELUDE = """\
#![allow(dead_code, unused_variables, unused_mut, unused_imports)]

use velk::ecs::component::{Component, Mutable};
use velk::ecs::entity::Entity;
use velk::ecs::hierarchy::Children;
use velk::ecs::lifecycle::HookContext;
use velk::ecs::template::{EntityTemplate, FromTemplate, Template, TemplateContext};
use velk::ecs::world::{DeferredWorld, World};
use velk::scene::{Scene, SceneFunction, SceneList, SpawnScene};
"""

MACROS_USE = "use velk_scene_macros::{vsn, vsn_list, SceneComponent};\n"

MANIFEST = """\
[package]
name = "{name}"
version = "0.1.0"
edition = "2021"
publish = false

[workspace]

[lib]
path = "src/lib.rs"

[dependencies]
velk = {{ path = "{root}/fixtures/velk" }}
velk_scene_macros = {{ path = "{root}/velk_scene_macros" }}
"""


def own_template(ty, generics="", args=""):
    """The type is its own template, cloned when built."""
    return f"""\
impl{generics} FromTemplate for {ty}{args} {{
    type Template = {ty}{args};
}}
impl{generics} Template for {ty}{args} {{
    type Output = {ty}{args};
    fn build(&self, _: &TemplateContext) -> {ty}{args} {{
        Clone::clone(self)
    }}
}}
"""


def plain_component(ty):
    return f"""\
impl Component for {ty} {{
    type Mutability = Mutable;
}}
""" + own_template(ty)


def base_types(g):
    """One group of hand-written components: named fields, tuple fields, an
    enum, a marker, and a component whose template holds an entity."""
    return f"""
pub struct Size{g} {{
    pub w: u32,
    pub h: u32,
}}
impl Clone for Size{g} {{
    fn clone(&self) -> Self {{
        Size{g} {{ w: self.w, h: self.h }}
    }}
}}
impl Default for Size{g} {{
    fn default() -> Self {{
        Size{g} {{ w: 1, h: 1 }}
    }}
}}
{plain_component(f"Size{g}")}
pub struct Offset{g}(pub i32, pub i32);
impl Clone for Offset{g} {{
    fn clone(&self) -> Self {{
        Offset{g}(self.0, self.1)
    }}
}}
impl Default for Offset{g} {{
    fn default() -> Self {{
        Offset{g}(0, 0)
    }}
}}
{plain_component(f"Offset{g}")}
pub enum Mode{g} {{
    Auto,
    Pair(u32, u32),
    Named {{ x: u32, y: u32 }},
}}
impl Clone for Mode{g} {{
    fn clone(&self) -> Self {{
        match self {{
            Mode{g}::Auto => Mode{g}::Auto,
            Mode{g}::Pair(a, b) => Mode{g}::Pair(*a, *b),
            Mode{g}::Named {{ x, y }} => Mode{g}::Named {{ x: *x, y: *y }},
        }}
    }}
}}
impl Default for Mode{g} {{
    fn default() -> Self {{
        Mode{g}::Auto
    }}
}}
{plain_component(f"Mode{g}")}
pub struct Marker{g};
impl Clone for Marker{g} {{
    fn clone(&self) -> Self {{
        Marker{g}
    }}
}}
impl Default for Marker{g} {{
    fn default() -> Self {{
        Marker{g}
    }}
}}
{plain_component(f"Marker{g}")}
pub struct Link{g}(pub Entity);
pub struct LinkTemplate{g}(pub EntityTemplate);
impl Default for LinkTemplate{g} {{
    fn default() -> Self {{
        LinkTemplate{g}(EntityTemplate::default())
    }}
}}
impl Component for Link{g} {{
    type Mutability = Mutable;
}}
impl FromTemplate for Link{g} {{
    type Template = LinkTemplate{g};
}}
impl Template for LinkTemplate{g} {{
    type Output = Link{g};
    fn build(&self, context: &TemplateContext) -> Link{g} {{
        Link{g}(self.0.build(context))
    }}
}}
"""


def clone_default(ty, fields, kind="named", generics="", args=""):
    """Clone and Default written out for a struct of `fields` (name, default
    expression, clone expression of `self`'s field)."""
    if kind == "unit":
        make_clone, make_default = ty, ty
    elif kind == "tuple":
        make_clone = f"{ty}(" + ", ".join(c.format(f"self.{n}") for n, _, c in fields) + ")"
        make_default = f"{ty}(" + ", ".join(d for _, d, _ in fields) + ")"
    else:
        make_clone = f"{ty} {{ " + ", ".join(f"{n}: " + c.format(f"self.{n}") for n, _, c in fields) + " }"
        make_default = f"{ty} {{ " + ", ".join(f"{n}: {d}" for n, d, _ in fields) + " }"
    return f"""\
impl{generics} Clone for {ty}{args} {{
    fn clone(&self) -> Self {{
        {make_clone}
    }}
}}
impl{generics} Default for {ty}{args} {{
    fn default() -> Self {{
        {make_default}
    }}
}}
"""


COPY = "{}"
CLONE = "Clone::clone(&{})"

# The forms of derived types, taken in turn. Each returns the type's source;
# `i` numbers the type, `g` is the group of hand-written types it uses.
DERIVED_KINDS = [
    "required",  # unit struct with required components of every entry form
    "props",  # named fields, a props type and its own scene(props)
    "hooks",  # lifecycle hooks of every form
    "relationship",  # a relationship ...
    "target",  # ... and its target, used by related lists
    "generic",  # a generic tuple struct
    "asset",  # the scene of an asset file, sparse-set storage
    "function",  # a scene function with props, entity fields
    "own_scene",  # no scene attribute: its own scene()
    "associated",  # an associated scene function, immutable
]


def derived_type(i, g):
    kind = DERIVED_KINDS[i % len(DERIVED_KINDS)]
    name = f"Dv{i}"
    if kind == "required":
        return f"""
#[derive(SceneComponent)]
#[scene(empty_scene)]
#[require(Size{g}, Offset{g} = Offset{g}({i}, 2), Mode{g}::Pair({i}, 1))]
#[require(Marker{g}, Size{(g + 1) % GROUPS} {{ w: {i}, h: 3 }})]
pub struct {name};
{clone_default(name, [], "unit")}{own_template(name)}"""
    if kind == "props":
        return f"""
pub struct {name}Props {{
    pub level: u32,
    pub title: &'static str,
}}
impl Default for {name}Props {{
    fn default() -> Self {{
        {name}Props {{ level: 1, title: "" }}
    }}
}}

#[derive(SceneComponent)]
#[scene({name}Props)]
#[require(Size{g} = Size{g} {{ w: {i}, h: {i} }})]
pub struct {name} {{
    pub hp: u32,
    pub armor: u32,
}}
{clone_default(name, [("hp", "10", COPY), ("armor", "0", COPY)])}{own_template(name)}
impl {name} {{
    fn scene(props: {name}Props) -> impl Scene {{
        SceneFunction(move |context, scene| {{
            scene.get_or_insert_from_template::<Size{g}>(context).w = props.level;
        }})
    }}
}}
"""
    if kind == "hooks":
        return f"""
#[derive(SceneComponent)]
#[scene(empty_scene)]
#[component(on_add, on_insert = log_hook, on_discard = labelled("discard {i}"), on_remove = hooks::removed)]
#[require(Marker{g})]
pub struct {name}(pub u32);
{clone_default(name, [("0", "0", COPY)], "tuple")}{own_template(name)}
impl {name} {{
    fn on_add(mut world: DeferredWorld, context: HookContext) {{
        world.note("{name}::on_add");
    }}
}}
"""
    if kind == "relationship":
        return f"""
#[derive(SceneComponent)]
#[scene(empty_scene)]
#[relationship(relationship_target = Dv{i + 1})]
pub struct {name} {{
    #[relationship]
    pub ship: Entity,
    pub since: u32,
}}
{clone_default(name, [("ship", "Entity::PLACEHOLDER", COPY), ("since", "0", COPY)])}{own_template(name)}"""
    if kind == "target":
        return f"""
#[derive(SceneComponent)]
#[scene(empty_scene)]
#[relationship_target(relationship = Dv{i - 1}, linked_spawn)]
pub struct {name}(Vec<Entity>);
{clone_default(name, [("0", "Vec::new()", CLONE)], "tuple")}{own_template(name)}"""
    if kind == "generic":
        bounds = "<T: Clone + Default + Send + Sync + 'static>"
        return f"""
#[derive(SceneComponent)]
#[scene(empty_scene)]
#[require(Offset{g}(1, {i}))]
pub struct {name}<T: Clone + Default + Send + Sync + 'static>(pub T);
{clone_default(name, [("0", "T::default()", CLONE)], "tuple", bounds, "<T>")}{own_template(name, bounds, "<T>")}"""
    if kind == "asset":
        return f"""
#[derive(SceneComponent)]
#[scene("scenes/d{i}.vsn")]
#[component(storage = "SparseSet")]
pub struct {name} {{
    pub weight: u32,
}}
{clone_default(name, [("weight", "1", COPY)])}{own_template(name)}"""
    if kind == "function":
        return f"""
pub struct {name}Props {{
    pub width: u32,
}}
impl Default for {name}Props {{
    fn default() -> Self {{
        {name}Props {{ width: 4 }}
    }}
}}

#[derive(SceneComponent)]
#[scene(scenes::made_{i}({name}Props))]
#[component(storage = "SparseSet", on_insert = log_hook)]
pub struct {name} {{
    #[entities]
    pub target: Entity,
    pub speed: u32,
}}
{clone_default(name, [("target", "Entity::PLACEHOLDER", COPY), ("speed", "0", COPY)])}{own_template(name)}"""
    if kind == "own_scene":
        return f"""
#[derive(SceneComponent)]
#[require(Mode{g}::Named {{ x: {i}, y: 1 }})]
pub struct {name} {{
    pub label: &'static str,
}}
{clone_default(name, [("label", '""', COPY)])}{own_template(name)}
impl {name} {{
    fn scene() -> impl Scene {{
        vsn! {{ Size{g} {{ w: {i} }} Marker{g} }}
    }}
}}
"""
    assert kind == "associated"
    return f"""
#[derive(SceneComponent)]
#[scene(Self::make)]
#[component(immutable)]
pub struct {name}(pub u32, pub u32);
{clone_default(name, [("0", "0", COPY), ("1", "0", COPY)], "tuple")}{own_template(name)}
impl {name} {{
    fn make() -> impl Scene {{
        vsn! {{ Offset{g}({i}, 0) }}
    }}
}}
"""


def derived_of(kind, n, k):
    """The number of the k-th derived type of `kind` among n types."""
    per = len(DERIVED_KINDS)
    index = DERIVED_KINDS.index(kind)
    count = (n - index + per - 1) // per
    return index + per * (k % count)


# The forms of scene calls, taken in turn.
CALL_KINDS = [
    "fields",
    "names",
    "related",
    "include",
    "list",
    "relationship",
    "derived",
    "values",
]


def scene_call(i, derives):
    """One scene call: (is it a list, the call's text)."""
    kind = CALL_KINDS[i % len(CALL_KINDS)]
    g = i % GROUPS
    h = (i // GROUPS) % GROUPS

    def d(derived_kind):
        return derived_of(derived_kind, derives, i)

    if kind == "fields":
        return False, f"""vsn! {{
        Size{g} {{ w: {i}, h: 2 }}
        Offset{g}(3, -{i % 7})
        Mode{g}::Pair({i}, 4)
        Marker{h}
    }}"""
    if kind == "names":
        return False, f"""vsn! {{
        #Self{i}
        Link{g}(#Self{i})
        Mode{h}::Named {{ x: 1, y: {i} }}
        Size{h}
    }}"""
    if kind == "related":
        return False, f"""vsn! {{
        #Root
        Size{g} {{ w: {i} }}
        Children [
            #First Link{g}(#Second) Offset{h}(1, 2)
            --
            #Second Link{h}(#Root) Mode{g}::Auto
            --
            Children [ Link{g}(#First) -- Marker{h} ]
        ]
    }}"""
    if kind == "include":
        return False, f"""vsn! {{
        @Dv{d("props")} {{ @level: {i % 9}, @title: "t{i}", hp: {i} }}
        Offset{g}(0, 1)
    }}"""
    if kind == "list":
        return True, f"""vsn_list! {{
        #A{i} Size{g} {{ w: 1, h: {i} }} Link{h}(#B{i})
        --
        #B{i} Offset{g}({i}, 0) Link{g}(#A{i})
        --
        @Dv{d("asset")} {{ weight: {i % 5} }}
        --
        Mode{h}::Named {{ x: {i}, y: 0 }}
    }}"""
    if kind == "relationship":
        target = d("target")
        return False, f"""vsn! {{
        #Ship
        Dv{target} [
            Dv{target - 1} {{ since: {i} }} Size{g}
            --
            Marker{h}
        ]
        Offset{g}({i}, {i})
    }}"""
    if kind == "derived":
        return False, f"""vsn! {{
        #Here
        @Dv{d("function")} {{ @width: {i % 11}, speed: 2 }}
        @Dv{d("own_scene")} {{ label: "x{i}" }}
        Dv{d("hooks")}({i})
        Dv{d("required")}
    }}"""
    assert kind == "values"
    return False, f"""vsn! {{
        #V{i}
        @Dv{d("associated")}
        Size{g} {{ w: {{ {i}u32 + 1 }}, h: {i % 3} }}
        Link{h}(#V{i})
        Offset{h}(-1, {i})
    }}"""


def write_whole(out, root, calls, derives):
    parts = [PRELUDE, MACROS_USE]
    parts.append("""
/// A scene that adds nothing.
pub fn empty_scene() -> impl Scene {}

/// Hooks the derived types name.
pub fn log_hook(mut world: DeferredWorld, context: HookContext) {
    world.note("log_hook");
}

pub fn labelled(label: &'static str) -> impl Fn(DeferredWorld, HookContext) {
    move |mut world, context| world.note(label)
}

pub mod hooks {
    use super::*;

    pub fn removed(mut world: DeferredWorld, context: HookContext) {
        world.note("removed");
    }
}
""")
    for g in range(GROUPS):
        parts.append(base_types(g))
    for i in range(derives):
        parts.append(derived_type(i, i % GROUPS))
    parts.append("\npub mod scenes {\n    use super::*;\n")
    for i in range(derives):
        if DERIVED_KINDS[i % len(DERIVED_KINDS)] == "function":
            parts.append(f"""
    pub fn made_{i}(props: Dv{i}Props) -> impl Scene {{
        SceneFunction(move |context, scene| {{
            scene.get_or_insert_from_template::<Size{i % GROUPS}>(context).h = props.width;
        }})
    }}
""")
    parts.append("}\n")
    spawns = []
    for i in range(calls):
        is_list, text = scene_call(i, derives)
        result = "impl SceneList" if is_list else "impl Scene"
        parts.append(f"\npub fn scene_{i}() -> {result} {{\n    {text}\n}}\n")
        spawn = "spawn_scene_list" if is_list else "spawn_scene"
        spawns.append(f"    world.{spawn}(scene_{i}());\n")
    parts.append("\n/// Spawns every scene once, as a game would.\npub fn spawn_all(world: &mut World) {\n")
    parts.extend(spawns)
    parts.append("}\n")
    # The generic derived types, used once each.
    parts.append("\npub fn generic_values() {\n")
    for i in range(derives):
        if DERIVED_KINDS[i % len(DERIVED_KINDS)] == "generic":
            parts.append(f"    let mut world = World::new();\n    world.spawn_scene(vsn! {{ ~{{ Dv{i}::<u32>({i}) }} }});\n")
    parts.append("}\n")
    write_crate(out, root, "whole_user", "".join(parts))


def write_list(out, root, entities):
    entries = "\n    --\n".join(f"    Size0 {{ w: {i}, h: 1 }} Offset0({i}, 2)" for i in range(entities))
    source = (PRELUDE + MACROS_USE + base_types(0)
              + f"\npub fn scenes() -> impl SceneList {{\n    vsn_list! {{\n{entries}\n    }}\n}}\n"
              + "\npub fn spawn(world: &mut World) {\n    world.spawn_scene_list(scenes());\n}\n")
    write_crate(out, root, "large_user", source)


def write_entries(out, root, entries):
    # Alternating kinds, each entry a component that patches its fields.
    body = "\n".join(
        f"        Size0 {{ w: {i} }}" if i % 2 == 0 else f"        Offset0({i}, 0)" for i in range(entries))
    source = (PRELUDE + MACROS_USE + base_types(0)
              + f"\npub fn scene() -> impl Scene {{\n    vsn! {{\n{body}\n    }}\n}}\n"
              + "\npub fn spawn(world: &mut World) {\n    world.spawn_scene(scene());\n}\n")
    write_crate(out, root, "large_user", source)


def write_crate(out, root, name, source):
    os.makedirs(os.path.join(out, "src"), exist_ok=True)
    with open(os.path.join(out, "Cargo.toml"), "w") as f:
        f.write(MANIFEST.format(name=name, root=root))
    with open(os.path.join(out, "src", "lib.rs"), "w") as f:
        f.write(source)


# The derive's helper attributes, which stay on the item (and its fields) in
# the expanded text, where nothing declares them any more.
HELPERS = {"component", "require", "relationship", "relationship_target", "entities", "scene"}


def skip_literal(text, i):
    """The index after the string, raw string, byte string or character
    literal at text[i], or None when none starts there."""
    j = i
    if text[j] in "bc" and j + 1 < len(text) and text[j + 1] in "\"'r":
        j += 1
    if text[j] == "r":
        m = re.match(r'r(#*)"', text[j:])
        if not m:
            return None
        end = text.index('"' + m.group(1), j + len(m.group(0)))
        return end + 1 + len(m.group(1))
    if text[j] == '"':
        j += 1
        while text[j] != '"':
            j += 2 if text[j] == "\\" else 1
        return j + 1
    if text[j] == "'":
        # A character literal, not a lifetime: 'x' or '\n'.
        m = re.match(r"'(\\.[^']*|[^\\'])'", text[j:])
        return j + len(m.group(0)) if m else None
    return None


def strip_helpers(text):
    """Removes every `#[helper ...]` attribute outside literals and comments."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.index("*/", i) + 2
            out.append(text[i:end])
            i = end
            continue
        if c in "\"'brc" and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = skip_literal(text, i)
            if end is not None:
                out.append(text[i:end])
                i = end
                continue
        if c == "#":
            m = re.match(r"#\s*\[\s*([A-Za-z_][A-Za-z0-9_]*)\s*([\](=])", text[i:])
            if m and m.group(1) in HELPERS:
                i = skip_attribute(text, i + text[i:].index("["))
                continue
        out.append(c)
        i += 1
    return "".join(out)


def skip_attribute(text, open_bracket):
    """The index after the `]` that closes the bracket at open_bracket."""
    depth = 0
    i = open_bracket
    while True:
        c = text[i]
        if c in "\"'brc" and not (text[i - 1].isalnum() or text[i - 1] == "_"):
            end = skip_literal(text, i)
            if end is not None:
                i = end
                continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1


def standalone(text):
    """rustc's expanded text of a crate, made into a crate of its own:

    - the prelude rustc injects is printed as `#![feature(prelude_import)]`,
      `extern crate std;` and `#[prelude_import] use std::prelude::...;`,
      which need an unstable feature; they go, and rustc injects the same
      prelude again when it compiles the result;
    - the import of the macros goes, so the expansion is built without the
      macro crate (and rustc does not load it);
    - the derive's helper attributes go: they stay on the item and its
      fields, where only the derive declared them;
    - `builtin # offset_of(T, field)`, the printed expansion of the
      `offset_of!` the derive writes, is a syntax only rustc's own macros may
      use: it goes back to `::core::mem::offset_of!(T, field)`.
    """
    lines = []
    skip_next_use = False
    for line in text.splitlines(keepends=True):
        stripped = line.strip()
        if stripped == "#![feature(prelude_import)]":
            continue
        if stripped in ("extern crate std;", "#[macro_use]"):
            continue
        if stripped == "#[prelude_import]":
            skip_next_use = True
            continue
        if skip_next_use and stripped.startswith("use std::prelude::"):
            skip_next_use = False
            continue
        if stripped.startswith("use velk_scene_macros::"):
            continue
        lines.append(line)
    text = re.sub(r"\bbuiltin\s*#\s*offset_of\s*\(", "::core::mem::offset_of!(", "".join(lines))
    return strip_helpers(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=["whole", "list", "entries", "standalone"])
    parser.add_argument("out")
    parser.add_argument("target", nargs="?")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--calls", type=int, default=2000)
    parser.add_argument("--derives", type=int, default=200)
    parser.add_argument("--entities", type=int, default=1000)
    parser.add_argument("--entries", type=int, default=10000)
    args = parser.parse_args()
    if args.what == "whole":
        if args.derives < 2 * len(DERIVED_KINDS):
            sys.exit("user_crate.py: --derives must be at least %d" % (2 * len(DERIVED_KINDS)))
        write_whole(args.out, args.root, args.calls, args.derives)
    elif args.what == "list":
        write_list(args.out, args.root, args.entities)
    elif args.what == "entries":
        write_entries(args.out, args.root, args.entries)
    else:
        with open(args.out) as f:
            text = f.read()
        with open(args.target, "w") as f:
            f.write(standalone(text))


if __name__ == "__main__":
    main()
