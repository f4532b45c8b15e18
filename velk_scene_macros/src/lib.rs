//! The velk scene macros: `vsn!` builds one scene, `vsn_list!` a scene list,
//! both written in VSN, the Velk Scene Notation.
//!
//! This crate is only the bridge to the compiler. Each macro call hands its
//! whole input to a C++ core in one flat buffer (records of 16 bytes plus one
//! text buffer, spans as indices into a table kept here), and turns the
//! core's output buffer back into tokens. A fault of the environment, such
//! as a missing `Cargo.toml`, comes back as a message that this crate raises
//! as the macro's panic, which the compiler reports as the expansion's
//! failure.
//!
//! Both directions walk the token trees with explicit stacks, so that deeply
//! nested input cannot overflow the compiler's stack, and every output group
//! is built from its finished contents in one go.

extern crate proc_macro;

use std::ffi::c_void;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Creates a [`Scene`] using VSN (Velk Scene Notation) syntax. These docs primarily show syntax.
///
/// ```ignore
/// let scene = vsn! {
///     #Hero
///     Player
///     Health(100)
///     Transform { x: 1.0, y: 2.0 }
///     Children [
///         Sword { owner: #Hero }
///     ]
/// };
/// ```
///
/// The call evaluates to the scene library's `SceneScope` holding the scene
/// that its body describes.
///
/// # Syntax Reference
///
/// The body of `vsn!` describes one entity. It is a run of *entries*
/// separated only by white space; each entry adds something to the entity: a
/// component or template, an included scene, a name, or a list of related
/// entities. The notation has no keywords: what a path stands for is read
/// from the letter case of its last two segments. A capitalised last segment
/// is a type (`Player`), after a capitalised segment an enum variant
/// (`Mode::On`), and in upper case throughout a constant (`MAX_SIZE`,
/// `Limits::MAX`); a lower-case last segment is a function or a variable
/// (`on`, `levels::castle`), after a capitalised segment an associated
/// function (`Sprite::from_file`).
///
/// ## Scene entries
///
/// | Example | Explanation |
/// |---|---|
/// | `Player` | A component, written as its type: it is inserted from its template, or kept as it is when an earlier entry already added it. |
/// | `Health(100)` | Tuple fields: the listed positions of the component's template are set, in order from 0. |
/// | `Transform { x: 1.0, y: 2.0 }` | Named fields: each listed field of the template is set; the others keep their values. A `..base` at the end of the list starts from `base`: the template becomes `base`, then the listed fields are set. |
/// | `Transform { x, y }` | Field shorthand: `x` alone sets the field `x` from the variable `x`. |
/// | `Mode::On`, `Shape::Circle { radius: 2.0 }` | Enum variants, with or without fields. |
/// | `Limits::MAX` | An associated constant, written like an enum variant. |
/// | `my_template`, `MAX_SIZE` | Variables and constants: their value is a template, inserted as it is. |
/// | `template_value(Speed(3))` | A call of `template_value`, which makes a template of a finished value; `template(\|context\| ...)` makes one from a closure that runs when the scene is spawned. Any function called as an entry returns the template it inserts. |
/// | `Sprite::from_file("a.png")` | A constructor: the associated function of the component's template type builds the template. A `.method(..)` chain may follow: `Sprite::from_file("a.png").flipped()`. |
/// | `~Transform { x: 1.0 }` | `~` marks a template type: the type is itself the template and is inserted or patched directly. `~Timer::new(2.0)` calls a constructor of such a type, and `~{ expr }` inserts the value of any expression as a template. |
/// | `Speed(1).boosted()`, `make(1).clone()` | A typed value or a call followed by a `.` chain is an expression whose value is inserted as a template. |
/// | **Including Scenes** | |
/// | `@"scenes/tree.vsn"` | Includes the scene of an asset file, loaded through the scene library's asset cache. |
/// | `:"scenes/tree.vsn"` | The same include written as a cached entry: allowed only as the first entry of an entity, and only for an asset. |
/// | `@castle(2)`, `@levels::castle(2)` | Includes the scene that a scene function returns. |
/// | `@Boss { @level: 3, health: 10 }` | Includes the scene of a scene component: `@name: value` sets a prop of its scene, `name: value` patches the component itself. |
/// | `@my_scene`, `@{ make_scene() }` | Includes the scene held by a variable, or the value of a braced expression. |
/// | **Named entity references** | |
/// | `#Hero` | Names this entity `Hero`. |
/// | `Follow(#Hero)`, `Target { entity: #Hero }` | Refers to the entity named `Hero`: anywhere in the same macro call, before or after the name, in fields, call arguments (`attach(#Hero)`, `link([#A, #B])`) and related lists. |
/// | **Observers** | |
/// | `on(handler)` | An observer is attached through a function call entry: the call returns the template that adds the observer to the entity. |
/// | **Relationships** | |
/// | `Children [ Sword -- Shield ]` | Related entities: a relationship-target component followed by a bracketed scene list. Each entity of the list is spawned related to this one. |
///
/// ## Scene Lists
///
/// A bracketed list, as after `Children`, holds entities separated by `--`;
/// white space separates the entries of one entity. An item written
/// `{ expr }` splices in the entities of a scene list value. A separator may
/// follow the last item. Two older forms still work and raise a deprecation
/// warning: `,` between the items, and parentheses around an entity. All
/// entities of one macro call share one scope of names.
///
/// ```ignore
/// vsn! {
///     Inventory [
///         Item { weight: 2 } #Sword
///         --
///         Item { weight: 5 } Blocks(#Sword)
///         --
///         { extra_items() }
///     ]
/// }
/// ```
///
/// ## Values
///
/// Field values, tuple elements and range ends are values:
///
/// | Example | Explanation |
/// |---|---|
/// | `1`, `-0.5`, `'x'`, `"text"`, `true` | Literals. |
/// | `speed` | A variable. |
/// | `MAX_SPEED`, `std::f32::consts::PI` | Constants. |
/// | `Vec2 { x: 1.0, y: 2.0 }`, `Color::Red`, `Size(3)` | Typed values, with their fields written as in entries. |
/// | `(1 2.5 "x")` | A tuple: its values follow one another without commas. |
/// | `0..10`, `0..=n` | Ranges. |
/// | `#Hero` | The entity named `Hero`. |
/// | `\|x\| { x + 1 }` | A closure; its body is a block. |
/// | `compute(1)`, `vec![1, 2]`, `Vec2::new(1.0, 2.0)` | Calls and macro calls, passed through unchanged. |
/// | `{ a + b }`, `const { N * 2 }`, `unsafe { f() }` | Any other expression, in braces. |
///
/// ## Other Rust syntax
///
/// Rust syntax that the notation does not read itself goes inside braces:
/// arrays (`{ [1, 2] }`), references (`{ &x }`), field and method access on
/// a variable (`{ a.b }`, `{ a.len() }`), operators (`{ a + 1 }`), ranges
/// over variables (`{ a..b }`). Call arguments are plain Rust except for the
/// entity references `#Name` and `[#A, #B]`. The macro is written with
/// braces, `vsn! { ... }`; parentheses or brackets work but warn, because
/// rustfmt can mangle their contents.
///
/// ## Syntax example
///
/// ```ignore
/// fn level(enemies: usize) -> impl Scene {
///     vsn! {
///         #Level
///         Name("castle")
///         Transform { x: 0.0, y: 0.0 }
///         @"scenes/castle_walls.vsn"
///         Children [
///             #Gate
///             Door { open: false, key: #Key }
///             on(|event: On<Open>| { println!("opened") })
///             --
///             #Key
///             Item::Key { weight: 1 }
///             ~Glow { radius: 2.0 }
///             --
///             @Boss { @level: enemies, health: 10 * enemies }
///             Guards(#Gate)
///             --
///             { spawn_enemies(enemies) }
///         ]
///     }
/// }
/// ```
///
/// [`Scene`]: ../velk_scene/trait.Scene.html
#[proc_macro]
pub fn vsn(input: TokenStream) -> TokenStream {
    expand(MacroKind::Vsn, input)
}

/// Creates a [`SceneList`] using VSN (Velk Scene Notation) syntax.
///
/// The body is a list of entities separated by `--`; white space separates
/// the entries of one entity, written as in [`vsn!`]. An item written
/// `{ expr }` splices in the entities of a scene list value, and a separator
/// may follow the last item. `,` between the items and parentheses around an
/// entity still work but raise a deprecation warning.
///
/// All root entities of one call share a single name scope, so sibling root
/// entities can refer to each other by `#Name`:
///
/// ```ignore
/// let list = vsn_list! {
///     #Left Paddle Position { x: -10.0 }
///     --
///     #Right Paddle Position { x: 10.0 }
///     --
///     Ball Serve { to: #Left, then: #Right }
///     --
///     { walls() }
/// };
/// ```
///
/// The call evaluates to the scene library's `SceneListScope` holding the
/// list.
///
/// [`SceneList`]: ../velk_scene/trait.SceneList.html
#[proc_macro]
pub fn vsn_list(input: TokenStream) -> TokenStream {
    expand(MacroKind::VsnList, input)
}

/// Makes a type a component that is also a scene component: a type that a
/// scene includes with `@Type { ... }` in [`vsn!`].
///
/// ```ignore
/// #[derive(SceneComponent)]
/// #[scene(BossProps)]
/// #[require(Health = Health(100), Transform)]
/// struct Boss;
///
/// impl Boss {
///     fn scene(props: BossProps) -> impl Scene {
///         vsn! { Level(props.level) }
///     }
/// }
///
/// let boss = vsn! { @Boss { @level: 3 } };
/// ```
///
/// The derive implements, for the type:
///
/// - the ECS library's `Component` trait: its storage, mutability, required
///   components, lifecycle hooks, clone behaviour, entity mapping and
///   relationship accessor, as the attributes below ask;
/// - `Relationship` and `RelationshipTarget`, when the type carries
///   `#[relationship(...)]` or `#[relationship_target(...)]`;
/// - the scene library's `SceneComponent` trait: its `Props` type, and
///   `scene(props)`, which yields the scene of the type (see `#[scene]`)
///   together with the type's own template and the scene-component info
///   component. Every value of the type also requires that info component.
///
/// The crate paths of the ECS and scene libraries come from the crate's
/// `Cargo.toml`: `velk_ecs` and `velk_scene` when listed, else through the
/// umbrella crate `velk` (`::velk::ecs`, `::velk::scene`). Lifetime
/// parameters must be bounded by `'static` (`struct A<'a: 'static>`).
///
/// # `#[component(...)]`
///
/// Comma-separated keys; a key given again replaces the earlier value.
///
/// | Key | Meaning |
/// |---|---|
/// | `storage = "Table"`, `storage = "SparseSet"` | The storage of the component; `Table` when not given. |
/// | `on_add`, `on_insert`, `on_discard`, `on_remove`, `on_despawn` | A lifecycle hook: alone, the type's associated function of that name (`Self::on_add`); `on_add = path` names a hook function; `on_add = make_hook(args)` calls `make_hook(args)` each time the hook runs and runs the hook it returns. |
/// | `immutable` | The component cannot be changed in place. |
/// | `summary_tick` | The component keeps a summary tick (table storage only). |
/// | `clone_behavior = Ignore` | A variant of the ECS library's `ComponentCloneBehavior`; not with `relationship_target`, which has its own. |
/// | `map_entities` | The type's own `MapEntities` implementation maps its entities; `map_entities = path` names a function called with the value and the mapper. |
///
/// ```ignore
/// #[derive(SceneComponent)]
/// #[component(storage = "SparseSet", on_add, on_remove = log_remove, immutable)]
/// struct Marker;
/// ```
///
/// # `#[require(...)]`
///
/// The components that every value of the type brings along, inserted
/// with it; several `require` attributes add up, and a component is named
/// once. Each entry is one of:
///
/// | Entry | Value of the required component |
/// |---|---|
/// | `Health` | its `Default` value |
/// | `Health = Health(100)` | the expression, converted with `Into` |
/// | `Health(100)`, `Size { w: 1, h: 2 }` | the tuple struct or struct literal |
/// | `Health::new(100)` | the constructor call (the component is `Health`) |
/// | `Mode::On`, `Mode::Pair(1, 2)` | the enum variant (the component is `Mode`) |
///
/// ```ignore
/// #[derive(SceneComponent)]
/// #[require(Transform, Health = Health(100), Mode::On, Timer::new(2.0))]
/// struct Enemy;
/// ```
///
/// # `#[relationship(...)]` and `#[relationship_target(...)]`
///
/// A relationship component holds the entity it points to;
/// `relationship_target = T` names the component on that entity that
/// collects the entities pointing at it, and `allow_self_referential` lets
/// an entity point at itself. A relationship-target component holds that
/// collection in a private field; `relationship = R` names its relationship,
/// and `linked_spawn` despawns the related entities with it. Both are
/// structs: the field is the only field, or the one marked
/// `#[relationship]`.
///
/// ```ignore
/// #[derive(SceneComponent)]
/// #[relationship(relationship_target = Crew)]
/// struct CrewOf {
///     #[relationship]
///     ship: Entity,
///     since: u32,
/// }
///
/// #[derive(SceneComponent)]
/// #[relationship_target(relationship = CrewOf, linked_spawn)]
/// struct Crew(Vec<Entity>);
/// ```
///
/// # `#[entities]`
///
/// On fields of a struct or of enum variants: the field's entities go
/// through the entity mapper when the component is mapped (the relationship
/// field is mapped without it).
///
/// ```ignore
/// #[derive(SceneComponent)]
/// struct Follow {
///     #[entities]
///     target: Entity,
///     speed: f32,
/// }
/// ```
///
/// # `#[scene(...)]`
///
/// Which scene the type stands for; the last `scene` attribute counts.
///
/// | Form | `Props` | The scene |
/// |---|---|---|
/// | no attribute | `()` | `Self::scene()` |
/// | `#[scene("scenes/boss.vsn")]` | `()` | the scene asset at that path |
/// | `#[scene(BossProps)]` (a type) | `BossProps` | `Self::scene(props)` |
/// | `#[scene(boss_scene(BossProps))]` | `BossProps` | `boss_scene(props)` |
/// | `#[scene(boss_scene)]`, `#[scene(Self::build)]` | `()` | `boss_scene()`, `Self::build()` |
///
/// A scene include `@Boss { @level: 3 }` makes the props with `Default`
/// and sets the fields given with `@`.
///
/// ```ignore
/// #[derive(SceneComponent)]
/// #[scene(levels::castle(CastleProps))]
/// struct Castle;
/// ```
#[proc_macro_derive(
    SceneComponent,
    attributes(component, require, relationship, relationship_target, entities, scene)
)]
pub fn derive_scene_component(input: TokenStream) -> TokenStream {
    expand(MacroKind::DeriveSceneComponent, input)
}

/// The bridge's contract, printed by velk_scene_macros/src/bridge_contract.cpp
/// from entry.h and tokens/wire.hpp (build.rs builds and runs it): the macro
/// kinds, statuses and wire constants, and a compile-time check that every
/// field of `Record`, `VelkRequest` and `VelkResponse` below stands where the
/// C side puts it.
#[allow(dead_code)]
mod contract {
    use super::{Record, VelkRequest, VelkResponse};
    include!(concat!(env!("OUT_DIR"), "/bridge_contract.rs"));
}

use contract::{
    DELIM_BRACE, DELIM_BRACKET, DELIM_NONE, DELIM_PARENTHESIS, KIND_GROUP_CLOSE, KIND_GROUP_OPEN,
    KIND_IDENT, KIND_LITERAL, KIND_PUNCT_ALONE, KIND_PUNCT_JOINT, KIND_RAW_IDENT, STATUS_OK,
};

#[derive(Clone, Copy)]
#[repr(u32)]
enum MacroKind {
    Vsn = contract::MACRO_VSN,
    VsnList = contract::MACRO_VSN_LIST,
    DeriveSceneComponent = contract::MACRO_DERIVE_SCENE_COMPONENT,
}

/// One token, or one end of a group. For a group's opening record `span` is
/// the whole group and `text_offset` / `text_len` hold the handles of its
/// opening and closing delimiters; for a punct `text_offset` is the
/// character.
#[repr(C)]
#[derive(Clone, Copy)]
struct Record {
    kind: u8,
    delimiter: u8,
    reserved: u16,
    span: u32,
    text_offset: u32,
    text_len: u32,
}

// velk_scene_macros/src/entry.h
#[repr(C)]
struct VelkRequest {
    records: *const c_void,
    record_count: usize,
    text: *const u8,
    text_len: usize,
    span_count: u32,
    file: *const u8,
    file_len: usize,
    line: u32,
    column: u32,
    source_text: *const u8,
    source_text_len: usize,
}

#[repr(C)]
struct VelkResponse {
    status: u32,
    records: *const c_void,
    record_count: usize,
    text: *const u8,
    text_len: usize,
    message: *const u8,
    message_len: usize,
    owner: *mut c_void,
}

extern "C" {
    fn velk_expand(kind: u32, request: *const VelkRequest) -> VelkResponse;
    fn velk_response_free(owner: *mut c_void);
}

/// Frees the C++ side's buffers however this crate leaves the expansion,
/// panics included.
struct ResponseGuard(VelkResponse);

impl Drop for ResponseGuard {
    fn drop(&mut self) {
        if !self.0.owner.is_null() {
            // SAFETY: the owner came from velk_expand and is freed once.
            unsafe { velk_response_free(self.0.owner) };
        }
    }
}

/// The input of one expansion in wire form, and the spans its handles name.
struct Encoded {
    records: Vec<Record>,
    text: String,
    /// Handle 0 is the call site; handle N >= 1 is entry N.
    spans: Vec<Span>,
}

fn expand(kind: MacroKind, input: TokenStream) -> TokenStream {
    let call_site = Span::call_site();
    let encoded = encode(input, call_site);
    let file = call_site.file();
    let source_text = call_site.source_text();

    let request = VelkRequest {
        records: encoded.records.as_ptr().cast(),
        record_count: encoded.records.len(),
        text: encoded.text.as_ptr(),
        text_len: encoded.text.len(),
        span_count: wire_u32(encoded.spans.len()),
        file: file.as_ptr(),
        file_len: file.len(),
        line: wire_u32(call_site.line()),
        column: wire_u32(call_site.column()),
        source_text: source_text
            .as_ref()
            .map_or(std::ptr::null(), |text| text.as_ptr()),
        source_text_len: source_text.as_ref().map_or(0, |text| text.len()),
    };
    // SAFETY: every pointer in the request points into a buffer that lives
    // until this call returns; the core copies what it keeps.
    let response = ResponseGuard(unsafe { velk_expand(kind as u32, &request) });

    if response.0.status != STATUS_OK {
        // SAFETY: the message buffer belongs to the response, alive until the guard drops.
        let message = unsafe { bytes(response.0.message, response.0.message_len) };
        let message = String::from_utf8_lossy(message).into_owned();
        drop(response);
        panic!("{}", message);
    }

    // SAFETY: on success the response holds `record_count` records and
    // `text_len` bytes of text, alive until the guard drops.
    let records: &[Record] = unsafe {
        if response.0.record_count == 0 || response.0.records.is_null() {
            &[]
        } else {
            std::slice::from_raw_parts(response.0.records.cast(), response.0.record_count)
        }
    };
    let text = unsafe { bytes(response.0.text, response.0.text_len) };
    let text = match std::str::from_utf8(text) {
        Ok(text) => text,
        Err(_) => panic!("velk_scene_macros: the macro's output text is not UTF-8"),
    };
    decode(records, text, &encoded.spans)
}

/// A byte slice from the C++ side; empty for a null pointer.
///
/// # Safety
/// `data` must point to `len` readable bytes that outlive the result.
unsafe fn bytes<'a>(data: *const u8, len: usize) -> &'a [u8] {
    if data.is_null() || len == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(data, len)
    }
}

fn wire_u32(value: usize) -> u32 {
    match u32::try_from(value) {
        Ok(value) => value,
        Err(_) => panic!("velk_scene_macros: the macro input is too large"),
    }
}

/// Flattens the input into records, walking the trees with an explicit stack.
fn encode(input: TokenStream, call_site: Span) -> Encoded {
    let mut out = Encoded {
        records: Vec::new(),
        text: String::new(),
        spans: vec![call_site],
    };
    let mut stack: Vec<proc_macro::token_stream::IntoIter> = vec![input.into_iter()];
    while let Some(top) = stack.last_mut() {
        let Some(tree) = top.next() else {
            stack.pop();
            if !stack.is_empty() {
                out.records.push(Record {
                    kind: KIND_GROUP_CLOSE,
                    delimiter: 0,
                    reserved: 0,
                    span: 0,
                    text_offset: 0,
                    text_len: 0,
                });
            }
            continue;
        };
        match tree {
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => DELIM_PARENTHESIS,
                    Delimiter::Brace => DELIM_BRACE,
                    Delimiter::Bracket => DELIM_BRACKET,
                    Delimiter::None => DELIM_NONE,
                };
                let span = out.span(group.span());
                let open = out.span(group.span_open());
                let close = out.span(group.span_close());
                out.records.push(Record {
                    kind: KIND_GROUP_OPEN,
                    delimiter,
                    reserved: 0,
                    span,
                    text_offset: open,
                    text_len: close,
                });
                stack.push(group.stream().into_iter());
            }
            TokenTree::Ident(ident) => {
                let span = out.span(ident.span());
                let written = ident.to_string();
                let (kind, text) = match written.strip_prefix("r#") {
                    Some(text) => (KIND_RAW_IDENT, text),
                    None => (KIND_IDENT, written.as_str()),
                };
                let (text_offset, text_len) = out.text(text);
                out.records.push(Record {
                    kind,
                    delimiter: 0,
                    reserved: 0,
                    span,
                    text_offset,
                    text_len,
                });
            }
            TokenTree::Punct(punct) => {
                let span = out.span(punct.span());
                let kind = match punct.spacing() {
                    Spacing::Joint => KIND_PUNCT_JOINT,
                    Spacing::Alone => KIND_PUNCT_ALONE,
                };
                out.records.push(Record {
                    kind,
                    delimiter: 0,
                    reserved: 0,
                    span,
                    text_offset: punct.as_char() as u32,
                    text_len: 0,
                });
            }
            TokenTree::Literal(literal) => {
                let span = out.span(literal.span());
                let (text_offset, text_len) = out.text(&literal.to_string());
                out.records.push(Record {
                    kind: KIND_LITERAL,
                    delimiter: 0,
                    reserved: 0,
                    span,
                    text_offset,
                    text_len,
                });
            }
        }
    }
    out
}

impl Encoded {
    fn span(&mut self, span: Span) -> u32 {
        self.spans.push(span);
        wire_u32(self.spans.len() - 1)
    }

    fn text(&mut self, text: &str) -> (u32, u32) {
        let offset = wire_u32(self.text.len());
        self.text.push_str(text);
        (offset, wire_u32(text.len()))
    }
}

/// A group whose contents are still being read.
struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    trees: Vec<TokenTree>,
}

/// Rebuilds the output from records, walking them with an explicit stack.
/// Each group is made once, from its finished contents.
fn decode(records: &[Record], text: &str, spans: &[Span]) -> TokenStream {
    // The C++ side checks every handle against the table; one beyond it here
    // would be a fault of the bridge, never a span to guess.
    let span_of = |handle: u32| match spans.get(handle as usize) {
        Some(span) => *span,
        None => panic!(
            "velk_scene_macros: the macro's output names span {handle}, but its input has {} spans",
            spans.len()
        ),
    };
    let text_of = |record: &Record| {
        let start = record.text_offset as usize;
        let end = start.checked_add(record.text_len as usize);
        match end.and_then(|end| text.get(start..end)) {
            Some(text) => text,
            None => panic!("velk_scene_macros: the macro's output is malformed"),
        }
    };

    let mut stack: Vec<OpenGroup> = Vec::new();
    let mut trees: Vec<TokenTree> = Vec::new();
    for record in records {
        let span = span_of(record.span);
        let tree = match record.kind {
            KIND_GROUP_OPEN => {
                let delimiter = match record.delimiter {
                    DELIM_PARENTHESIS => Delimiter::Parenthesis,
                    DELIM_BRACE => Delimiter::Brace,
                    DELIM_BRACKET => Delimiter::Bracket,
                    DELIM_NONE => Delimiter::None,
                    _ => panic!("velk_scene_macros: the macro's output is malformed"),
                };
                stack.push(OpenGroup {
                    delimiter,
                    span,
                    trees: std::mem::take(&mut trees),
                });
                continue;
            }
            KIND_GROUP_CLOSE => {
                let Some(open) = stack.pop() else {
                    panic!("velk_scene_macros: the macro's output is malformed")
                };
                let contents = std::mem::replace(&mut trees, open.trees);
                let mut group = Group::new(open.delimiter, TokenStream::from_iter(contents));
                group.set_span(open.span);
                TokenTree::Group(group)
            }
            KIND_IDENT | KIND_RAW_IDENT => {
                let text = text_of(record);
                let ident = if record.kind == KIND_RAW_IDENT {
                    Ident::new_raw(text, span)
                } else {
                    Ident::new(text, span)
                };
                TokenTree::Ident(ident)
            }
            KIND_PUNCT_ALONE | KIND_PUNCT_JOINT => {
                let Some(ch) = char::from_u32(record.text_offset) else {
                    panic!("velk_scene_macros: the macro's output is malformed")
                };
                let spacing = if record.kind == KIND_PUNCT_JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(span);
                TokenTree::Punct(punct)
            }
            KIND_LITERAL => {
                let text = text_of(record);
                let mut literal: Literal = match text.parse() {
                    Ok(literal) => literal,
                    Err(_) => panic!(
                        "velk_scene_macros: the macro's output holds the invalid literal {text}"
                    ),
                };
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            _ => panic!("velk_scene_macros: the macro's output is malformed"),
        };
        trees.push(tree);
    }
    if !stack.is_empty() {
        panic!("velk_scene_macros: the macro's output is malformed");
    }
    TokenStream::from_iter(trees)
}
