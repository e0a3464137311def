// The demo schema: departments, employees with Japanese names, projects and their members,
// documents with a CLOB and a BLOB, a view, indexes, a primary and a foreign key, a sequence,
// comments, a few thousand rows made by recursive queries.
#include "demo_schema.h"

namespace ocilite {

// Returns the SQL that builds a small company database, in an order the statements depend on. dept
// is created before emp, and both emp and project before project_member, because of the foreign
// keys. The rows follow in the same order, so that every department, employee and project exists
// before another row refers to it. Indexes are made after the bulk inserts, and the comments and
// the view come last, when the tables they name exist. Nothing is executed here: each element is
// one statement without a terminator, to be run singly and in sequence.
std::vector<std::string> demo_schema_statements()
{
    // Generated rows are computed from the counter i. Employee i = 5 gets empno 8005, job SALESMAN
    // (5 % 4 = 1), salary 1185, commission 65 and department 20; the last empno, 9986, still fits
    // NUMBER(4). Names cycle by 12 and 11, so a pair recurs after 132 rows. The 3000 memberships
    // give each of 200 projects 15 members, and their modulus 1986 must match the number of
    // generated employees. WHERE 1 = 1 keeps SQLite from reading ON CONFLICT as a join condition.
    // Attachments come from randomblob, so their bytes differ between loads.
    return {
        "CREATE TABLE dept (deptno NUMBER(2) NOT NULL PRIMARY KEY, dname VARCHAR2(14),"
        " dname_kanji NVARCHAR2(20), loc VARCHAR2(13))",
        "CREATE TABLE emp (empno NUMBER(4) NOT NULL PRIMARY KEY, ename VARCHAR2(10),"
        " ename_kanji NVARCHAR2(20), job VARCHAR2(9), mgr NUMBER(4), hiredate DATE,"
        " sal NUMBER(7,2), comm NUMBER(7,2), deptno NUMBER(2) REFERENCES dept(deptno))",
        "CREATE TABLE project (projno NUMBER(6) NOT NULL PRIMARY KEY, pname VARCHAR2(60),"
        " deptno NUMBER(2) REFERENCES dept(deptno), start_date DATE, updated_at TIMESTAMP(6),"
        " budget NUMBER(12,2), code CHAR(4))",
        "CREATE TABLE project_member (projno NUMBER(6) NOT NULL REFERENCES project(projno),"
        " empno NUMBER(4) NOT NULL REFERENCES emp(empno), role VARCHAR2(20), hours NUMBER,"
        " PRIMARY KEY (projno, empno))",
        "CREATE TABLE document (doc_id NUMBER(6) NOT NULL PRIMARY KEY, title VARCHAR2(100),"
        " body CLOB, attachment BLOB, created DATE, modified TIMESTAMP(6),"
        " owner NUMBER(4) REFERENCES emp(empno))",
        "INSERT INTO dept VALUES (10, 'ACCOUNTING', '経理部', 'NEW YORK')",
        "INSERT INTO dept VALUES (20, 'RESEARCH', '研究開発部', 'DALLAS')",
        "INSERT INTO dept VALUES (30, 'SALES', '営業部', 'CHICAGO')",
        "INSERT INTO dept VALUES (40, 'OPERATIONS', '業務部', 'BOSTON')",
        // 14 named employees, then 1,986 made from lists of family and given names.
        "INSERT INTO emp VALUES (7839, 'KING', '王様 一郎', 'PRESIDENT', NULL, '1981-11-17 "
        "00:00:00', 5000, NULL, 10)",
        "INSERT INTO emp VALUES (7566, 'JONES', '上野 次郎', 'MANAGER', 7839, '1981-04-02 "
        "00:00:00', 2975, NULL, 20)",
        "INSERT INTO emp VALUES (7698, 'BLAKE', '黒田 三郎', 'MANAGER', 7839, '1981-05-01 "
        "00:00:00', 2850, NULL, 30)",
        "INSERT INTO emp VALUES (7782, 'CLARK', '倉田 四郎', 'MANAGER', 7839, '1981-06-09 "
        "00:00:00', 2450, NULL, 10)",
        "INSERT INTO emp VALUES (7788, 'SCOTT', '須藤 五郎', 'ANALYST', 7566, '1987-04-19 "
        "00:00:00', 3000, NULL, 20)",
        "INSERT INTO emp VALUES (7902, 'FORD', '藤田 六郎', 'ANALYST', 7566, '1981-12-03 "
        "00:00:00', 3000, NULL, 20)",
        "INSERT INTO emp VALUES (7369, 'SMITH', '鈴木 花子', 'CLERK', 7902, '1980-12-17 00:00:00', "
        "800, NULL, 20)",
        "INSERT INTO emp VALUES (7499, 'ALLEN', '阿部 美咲', 'SALESMAN', 7698, '1981-02-20 "
        "00:00:00', 1600, 300, 30)",
        "INSERT INTO emp VALUES (7521, 'WARD', '和田 陽子', 'SALESMAN', 7698, '1981-02-22 "
        "00:00:00', 1250, 500, 30)",
        "INSERT INTO emp VALUES (7654, 'MARTIN', '松本 健', 'SALESMAN', 7698, '1981-09-28 "
        "00:00:00', 1250, 1400, 30)",
        "INSERT INTO emp VALUES (7844, 'TURNER', '田中 翔太', 'SALESMAN', 7698, '1981-09-08 "
        "00:00:00', 1500, 0, 30)",
        "INSERT INTO emp VALUES (7876, 'ADAMS', '安達 さくら', 'CLERK', 7788, '1987-05-23 "
        "00:00:00', 1100, NULL, 20)",
        "INSERT INTO emp VALUES (7900, 'JAMES', '佐々木 大輔', 'CLERK', 7698, '1981-12-03 "
        "00:00:00', 950, NULL, 30)",
        "INSERT INTO emp VALUES (7934, 'MILLER', '三浦 愛', 'CLERK', 7782, '1982-01-23 00:00:00', "
        "1300, NULL, 10)",
        "INSERT INTO emp WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        "1986),"
        " fam(k, f) AS (VALUES (0, '佐藤'), (1, '鈴木'), (2, '高橋'), (3, '田中'), (4, '伊藤'),"
        " (5, '渡辺'), (6, '山本'), (7, '中村'), (8, '小林'), (9, '加藤'), (10, '吉田'), (11, "
        "'山田')),"
        " giv(k, g) AS (VALUES (0, '太郎'), (1, '花子'), (2, '健太'), (3, '美穂'), (4, '翔'),"
        " (5, '由美'), (6, '誠'), (7, '陽菜'), (8, '大輝'), (9, '結衣'), (10, '拓也'))"
        " SELECT 8000 + i, 'EMP' || i, f || ' ' || g,"
        " CASE i % 4 WHEN 0 THEN 'CLERK' WHEN 1 THEN 'SALESMAN' WHEN 2 THEN 'ANALYST' ELSE "
        "'ENGINEER' END,"
        " CASE i % 3 WHEN 0 THEN 7566 WHEN 1 THEN 7698 ELSE 7782 END,"
        " datetime('1990-01-01', '+' || (i * 3) || ' days'), 1000 + (i * 37) % 4000,"
        " CASE WHEN i % 4 = 1 THEN (i * 13) % 900 END, 10 * (1 + i % 4)"
        " FROM n JOIN fam ON fam.k = i % 12 JOIN giv ON giv.k = i % 11",
        "INSERT INTO project WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
        "i < 200)"
        " SELECT 100000 + i, 'プロジェクト ' || i || ' (' || CASE i % 3 WHEN 0 THEN '基盤'"
        " WHEN 1 THEN '販売' ELSE '研究' END || ')', 10 * (1 + i % 4),"
        " date('2015-04-01', '+' || (i * 11) || ' days') || ' 00:00:00',"
        " datetime('2020-01-01 09:00:00', '+' || (i * 97) || ' minutes') || '.' || printf('%06d', "
        "i * 1234),"
        " (i * 12345) % 10000000 + 0.5, printf('P%03d', i)"
        " FROM n",
        "INSERT INTO project_member WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 2999)"
        " SELECT 100001 + i % 200, 8001 + (i * 7) % 1986,"
        " CASE i % 5 WHEN 0 THEN 'リーダー' ELSE 'メンバー' END, 10 + i % 150"
        " FROM n WHERE 1 = 1 ON CONFLICT DO NOTHING",
        "INSERT INTO document WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
        "i < 50)"
        " SELECT i, '文書 ' || i, '本文 ' || i || ': ' || replace(hex(zeroblob(i * 40)), '00', "
        "'日本語テキスト '),"
        " CASE WHEN i % 5 = 0 THEN NULL ELSE randomblob(i * 64) END,"
        " date('2021-01-01', '+' || i || ' days') || ' 00:00:00',"
        " datetime('2021-01-01 12:00:00', '+' || i || ' hours') || '.000000', 7839"
        " FROM n",
        "CREATE INDEX emp_deptno_ix ON emp (deptno)",
        "CREATE INDEX emp_ename_ix ON emp (ename)",
        "CREATE INDEX project_member_emp_ix ON project_member (empno)",
        "CREATE SEQUENCE emp_seq START WITH 10000 INCREMENT BY 1 NOCACHE",
        "COMMENT ON TABLE emp IS '従業員'",
        "COMMENT ON COLUMN emp.ename_kanji IS '氏名（漢字）'",
        "CREATE VIEW emp_dept_v AS SELECT e.empno, e.ename, e.ename_kanji, e.job, e.sal,"
        " d.deptno, d.dname, d.dname_kanji FROM emp e JOIN dept d ON d.deptno = e.deptno",
    };
}

} // namespace ocilite
