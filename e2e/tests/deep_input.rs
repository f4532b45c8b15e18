//! Deeply nested input in real rustc runs: every recursive form of the
//! notations, nested far past any sensible depth, gives an expansion or a
//! compile error at the input, never a crash of rustc or of the macro. Where
//! the macro only passes the user's own code through (a braced expression, a
//! closure body), it must not give up before rustc itself would on the same
//! code written by hand.

use std::process::Output;

use velk_e2e::{rustc, scratch_dir, UMBRELLA_MANIFEST};

const DEEP: usize = 10_000;

/// Far deeper than the macro's own nesting limit for the forms it reads,
/// shallow enough that rustc compiles the same code written by hand (its
/// parser overflows on blocks nested somewhat under 1,000 deep).
const PASS_THROUGH: usize = 500;

/// The run-pass cases' component types, and one that nests.
fn prelude() -> String {
    let common = velk_e2e::e2e_dir().join("pass/common/scene_types.rs");
    format!(
        "#![allow(unused)]\n#[path = {common:?}] mod scene_types;\nuse scene_types::*;\n\
         #[derive(Clone, Default)] pub struct Node {{ pub next: Option<Box<Node>> }}\n"
    )
}

fn compile(name: &str, body: &str) -> Output {
    let dir = scratch_dir(name);
    let file = dir.join("lib.rs");
    std::fs::write(&file, format!("{}{body}", prelude())).expect("write the source");
    std::fs::write(dir.join("Cargo.toml"), UMBRELLA_MANIFEST).expect("write the manifest");
    rustc(&file, Some(&dir), &dir).output().expect("run rustc")
}

fn stderr(output: &Output) -> String {
    String::from_utf8_lossy(&output.stderr).into_owned()
}

/// Why the run counts as a crash, if it does.
fn crash(output: &Output) -> Option<String> {
    let stderr = stderr(output);
    if !matches!(output.status.code(), Some(0 | 1)) {
        return Some(format!("rustc did not end normally:\n{stderr}"));
    }
    [
        "panicked",
        "overflowed its stack",
        "internal compiler error",
        "SIGSEGV",
    ]
    .iter()
    .find(|sign| stderr.contains(*sign))
    .map(|sign| format!("{sign}:\n{stderr}"))
}

fn nest(open: &str, core: &str, close: &str, depth: usize) -> String {
    format!("{}{core}{}", open.repeat(depth), close.repeat(depth))
}

fn scene(body: &str) -> String {
    format!("pub fn scene() -> impl Sized {{ velk_scene_macros::vsn! {{ {body} }} }}\n")
}

fn list(body: &str) -> String {
    format!("pub fn list() -> impl Sized {{ velk_scene_macros::vsn_list! {{ {body} }} }}\n")
}

#[test]
fn deep_scene_forms_never_crash() {
    let cases = [
        (
            "related_lists",
            scene(&nest("Label Children [ ", "Label", " ]", DEEP)),
        ),
        (
            "list_related",
            list(&nest("Label Children [ ", "Label", " ]", DEEP)),
        ),
        (
            "tuple_values",
            scene(&format!("Values {{ expr: {} }}", nest("(", "1", ")", DEEP))),
        ),
        (
            "typed_values",
            scene(&nest("Node { next: ", "Node", " }", DEEP)),
        ),
        (
            "ranges",
            scene(&format!(
                "Values {{ expr: {} }}",
                nest("0..(", "1", ")", DEEP)
            )),
        ),
        (
            "parenthesised_entities",
            list(&nest("(", "Label", ")", DEEP)),
        ),
    ];
    let crashes: Vec<String> = cases
        .iter()
        .filter_map(|(name, source)| {
            let output = compile(&format!("deep_{name}"), source);
            crash(&output).map(|why| format!("{name}: {}", &why[..why.len().min(400)]))
        })
        .collect();
    assert!(crashes.is_empty(), "{}", crashes.join("\n\n"));
}

// The user's own code inside braces, call arguments and closure bodies goes
// out unchanged: as deep as rustc takes it when written by hand, the macro
// takes it too.
#[test]
fn passed_through_code_is_not_limited_by_the_macro() {
    let block = nest("{ ", "1u32", " }", PASS_THROUGH);
    let parens = nest("(", "1u32", ")", PASS_THROUGH);
    // rustc itself overflows on a few hundred nested closures.
    let closure = nest("(|| { ", "1u32", " })()", PASS_THROUGH / 5);
    let cases = [
        (
            "block_by_hand",
            format!("pub fn f() -> u32 {{ {block} }}\n"),
        ),
        (
            "parens_by_hand",
            format!("pub fn f() -> u32 {{ {parens} }}\n"),
        ),
        (
            "closure_by_hand",
            format!("pub fn f() -> u32 {{ {closure} }}\n"),
        ),
        (
            "braced_value",
            scene(&format!("Values {{ expr: {block} }}")),
        ),
        (
            "closure_body",
            scene(&format!("Values {{ expr: {{ {closure} }} }}")),
        ),
        (
            "call_arguments",
            scene(&format!("Values {{ expr: u32::from({parens}) }}")),
        ),
        (
            "braced_template",
            scene(&format!(
                "~{{ Values {{ expr: {block}, ..Default::default() }} }}"
            )),
        ),
        (
            "list_item",
            list(&format!(
                "{{ {{ let _ = {block}; velk_scene_macros::vsn_list! {{ Label }} }} }}"
            )),
        ),
    ];
    let failures: Vec<String> = cases
        .iter()
        .filter_map(|(name, source)| {
            let output = compile(&format!("pass_through_{name}"), source);
            let why =
                crash(&output).or_else(|| (!output.status.success()).then(|| stderr(&output)))?;
            Some(format!("{name}: {}", &why[..why.len().min(600)]))
        })
        .collect();
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}
