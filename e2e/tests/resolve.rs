//! How the macros name the scene library, decided by the user crate's
//! manifest: real cargo builds of the crates in `crates/`, checked on their
//! expanded code and, where the path resolves, by compiling and running them.

use velk_e2e::{cargo_on, expanded};

/// The expanded code holds `expression` as a whole expression (not as the
/// tail of a longer path).
fn assert_expands_to(name: &str, expanded: &str, expression: &str) {
    let found = expanded.match_indices(expression).any(|(at, _)| {
        let before = expanded[..at].chars().next_back();
        !matches!(before, Some(c) if c.is_alphanumeric() || c == '_' || c == ':')
    });
    assert!(
        found,
        "crates/{name} should expand to `{expression}`:\n{expanded}"
    );
}

#[test]
fn resolution_follows_the_dependency_tables() {
    // (crate, what `vsn! {}` and `vsn_list! {}` expand to)
    let cases = [
        ("umbrella", "::velk::scene"),
        ("direct", "velk_scene"),
        ("both", "velk_scene"),
        ("neither", "velk_scene"),
    ];
    for (name, scene) in cases {
        let code = expanded(name, &["--lib"]);
        assert_expands_to(name, &code, &format!("{scene}::SceneScope(())"));
        assert_expands_to(name, &code, &format!("{scene}::SceneListScope(())"));
    }
}

#[test]
fn resolved_paths_compile() {
    for name in ["umbrella", "direct", "both", "neither"] {
        cargo_on(name, &["build", "--quiet"], true);
    }
}

#[test]
fn a_dev_dependency_counts() {
    let code = expanded("dev_only", &["--test", "scenes"]);
    assert_expands_to("dev_only", &code, "::velk::scene::SceneScope(())");
    assert_expands_to("dev_only", &code, "::velk::scene::SceneListScope(())");
    cargo_on("dev_only", &["test", "--quiet"], true);
}
